// The songs and patches the program ships with load into the studio's own
// classes (a stale file after a format change fails here), and the first demo
// song holds what it is there to show.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "app/GeneralMidiPatch.h"
#include "app/RenderCommand.h"
#include "audio/AudioEngine.h"
#include "instruments/InstrumentFactory.h"
#include "platform/ProgramGlobals.h"
#include "platform/WaveOut.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

// The shipped patches and songs are read from the source tree, two levels above the fixtures
// folder.
const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";

// Points the global program folder at the repository for one test and puts it back afterwards,
// since other tests in the process share it.
class BundledContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    snprintf(m_SavedDir, sizeof m_SavedDir, "%s", g_ProgramDir);
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
  }
  void TearDown() override { snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", m_SavedDir); }
  char m_SavedDir[kMaxPath];
};

}  // namespace

// Loads each patch into a fresh instrument of its declared type and checks both that the load
// succeeds and that it consumed the whole file.
TEST_F(BundledContentTest, EveryPatchLoadsIntoItsInstrumentWhole) {
  struct Patch {
    const char* file;
    int type;
  };
  // The default kit and the patch of every General MIDI family (which cover
  // all the synthesizer and PadSynth patches the program ships).
  std::vector<Patch> patches = {{"gm.drumkit", INSTRUMENT_DRUMKIT}};
  for (int family = 0; family < kGeneralMidiFamilies; ++family) {
    const GeneralMidiPatch& p = GeneralMidiPatchFor(family * kProgramsPerFamily);
    patches.push_back({p.file, p.instrumentType});
  }
  for (const Patch& p : patches) {
    std::string path = kRepository + "/patches/" + p.file;
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    CInstrument* instrument = CreateInstrument(p.type);
    instrument->SetSampleRate(44100);
    EXPECT_TRUE(instrument->Load(file)) << p.file;
    // Where the load stopped reading must be the end of the file; bytes left over mean the file
    // and the reader disagree about the format.
    long at = ftell(file);
    fseek(file, 0, SEEK_END);
    EXPECT_EQ(at, ftell(file)) << p.file << " holds more than one body";
    fclose(file);
    DeleteInstrument(instrument, p.type);
  }
}

// Loads the demo into real engine, track and slot objects and surveys all channels for what it
// uses, then loads a second song over it.
TEST_F(BundledContentTest, TheFirstDemoSongShowsTheInstrumentsEffectsMixerAndAutomation) {
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  ASSERT_TRUE(g_Engine.Start(44100, true, CAudioEngine::kMaxChannels));
  // Comes before the track allocation, which is handed the ticks per step set here (54 at 140
  // BPM).
  g_Transport.ApplyStartupDefaults();
  ASSERT_TRUE(midi.AllocateTracks(g_Transport.m_TicksPerStep));
  {
    CChannelSlotTable slots;
    CSongFile song(midi, &clipboard, g_Transport, g_Engine, slots, &g_Sequencer);
    ASSERT_TRUE(song.LoadSongFromPath((kRepository + "/songs/" + kFirstDemoSong).c_str()));
    // Sets, so a type used on several channels counts once.
    std::set<int> instruments, effects;
    int controllers = 0;
    // One volume away from its default, master or channel, is enough.
    bool mixed = g_Engine.GetMasterVolume() != CAudioEngine::kDefaultMasterVolume;
    for (int c = 0; c < CChannelSlotTable::kChannels; ++c) {
      // Type 0 is an empty slot; inserting it would break the exact comparison below.
      if (slots.m_InstrumentType[c]) instruments.insert(slots.m_InstrumentType[c]);
      for (int s = 0; s < CChannelSlotTable::kSlots; ++s)
        if (slots.m_EffectType[c][s]) effects.insert(slots.m_EffectType[c][s]);
      controllers += midi.ControllerCount(c);
      mixed = mixed || g_Engine.GetStrip(c)->GetVolume() != CChannelStrip::kDefaultVolume;
    }
    // An exact match: a missing type fails, and so does an additional one.
    EXPECT_EQ(instruments, (std::set<int>{INSTRUMENT_POLYSYNTH, INSTRUMENT_DRUMKIT, INSTRUMENT_PADSYNTH}));
    EXPECT_GE(effects.size(), 4u);
    EXPECT_GT(controllers, 0);
    EXPECT_TRUE(mixed);
    // The short song loads too, with nothing slow to build: no drum kit, no PadSynth.
    ASSERT_TRUE(song.LoadSongFromPath((kRepository + "/songs/jingle.song").c_str()));
    for (int c = 0; c < CChannelSlotTable::kChannels; ++c)
      EXPECT_TRUE(slots.m_InstrumentType[c] == INSTRUMENT_NONE || slots.m_InstrumentType[c] == INSTRUMENT_POLYSYNTH);
    // Done while the engine still runs and before the slot table goes out of scope.
    slots.RemoveAllInstruments();
    slots.RemoveAllEffects();
  }
  g_Engine.Stop();
  midi.ClearAll();
}

// Checks the render by its exit code, its message and the size of the file it writes.
TEST_F(BundledContentTest, WithoutADisplayTheFirstDemoSongIsRenderedAndTheStudioSaysWhere) {
  std::string output = testing::TempDir() + "quavrion-demo.wav";
  // A file left by an earlier run could otherwise satisfy the size check.
  remove(output.c_str());
  FILE* messages = tmpfile();
  EXPECT_EQ(RenderFirstDemoSong(output, messages), RENDER_EXIT_OK);
  // The stream was just written to, so reading has to start again from its beginning.
  rewind(messages);
  char line[1024] = {};
  std::string text;
  while (fgets(line, sizeof line, messages)) text += line;
  fclose(messages);
  EXPECT_NE(text.find("rendered " + kRepository + "/songs/demo.song to " + output), std::string::npos) << text;
  FILE* wav = fopen(output.c_str(), "rb");
  ASSERT_NE(wav, nullptr);
  fseek(wav, 0, SEEK_END);
  // A 44-byte header plus 30 seconds of 44100 frames at 4 bytes each: the file must exceed 5292044
  // bytes.
  EXPECT_GT(ftell(wav), 44 + 30L * 44100 * 4);  // the whole song, more than half a minute
  fclose(wav);
}
