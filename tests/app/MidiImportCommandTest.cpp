#include "app/MidiImportCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "app/GeneralMidiPatch.h"
#include "audio/AudioEngine.h"
#include "instruments/Instrument.h"
#include "instruments/PolySynth.h"
#include "platform/ProgramGlobals.h"
#include "platform/WaveOut.h"
#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";

// Records the steps in order; the play list is the song's own event list.
// The instruments are real, in a slot table of their own.
class CFakeHost : public CMidiImportHost {
public:
  explicit CFakeHost(CTrackSet& song) : m_Song(song) {}
  void ShowStatusNow(const char* text, uint32_t ms) override { Log("now " + std::string(text), ms); }
  void ShowStatus(const char* text, uint32_t ms) override { Log("status " + std::string(text), ms); }
  void ResetMixer() override {
    m_NotesWhenCleared = m_Song.NoteCount(1);
    Log("unmute", 0);
  }
  void RemoveInstrument(int channel) override {
    types[channel] = 0;
    slots.RemoveInstrument(channel);
  }
  bool SetInstrumentType(int channel, int type) override {
    types[channel] = type;
    return slots.SetInstrumentType(channel, type);
  }
  CInstrument* GetInstrument(int channel) override { return slots.GetInstrumentObject(channel); }
  void SetMix(int channel, int volume, int pan) override {
    volumes[channel] = volume;
    pans[channel] = pan;
  }
  void RebuildPlayList() override {
    int lastEnd = 0;
    m_Song.BuildEventList(&lastEnd);
    Log("rebuild", 0);
  }
  void ShowTrackScreen() override { Log("tracks", 0); }

  // Instrument and mix calls are not logged here, so comparing the whole list fixes the order of
  // the logged calls only.
  std::vector<std::string> steps;
  // Nonzero from the start, so a 0 found after an import was written by it and not left over.
  int types[kTrackCount] = {1, 1, 1, 1, 4, 4, 4, 4, 2, 2, 2, 2, 3, 3, 3, 3};
  // A channel keeps -1 until SetMix writes it.
  int volumes[kTrackCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int pans[kTrackCount] = {};
  CChannelSlotTable slots;
  int m_NotesWhenCleared = -1;

private:
  void Log(const std::string& what, uint32_t ms) {
    // A time of 0 is left out of the text: 2000 ms gives "status Import Complete 2000", while the
    // unmute step is plain "unmute".
    steps.push_back(ms ? what + " " + std::to_string(ms) : what);
  }
  CTrackSet& m_Song;
};

std::string Fixture(const char* name) { return std::string(QUAVRION_FIXTURES) + "/midi/" + name; }

// The body an instrument saves.
std::vector<uint8_t> Body(CInstrument* instrument) {
  std::vector<uint8_t> bytes;
  FILE* file = tmpfile();
  if (!file) return bytes;
  instrument->Save(file);
  // Save leaves the file position at the end of what it wrote; without going back, the loop below
  // would read nothing.
  rewind(file);
  // An int rather than a byte, so that a stored 255 is not mistaken for EOF.
  int c;
  while ((c = fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  fclose(file);
  return bytes;
}

std::vector<uint8_t> PatchFile(const char* name) {
  std::vector<uint8_t> bytes;
  FILE* file = fopen((kRepository + "/patches/" + name).c_str(), "rb");
  // A patch that cannot be opened gives an empty result, which the size check in the General MIDI
  // test turns into a failure.
  if (!file) return bytes;
  int c;
  while ((c = fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  fclose(file);
  return bytes;
}

constexpr size_t kMonoByte = 43;  // after the waves, transposes, noise and levels

class MidiImportCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    snprintf(m_SavedDir, sizeof m_SavedDir, "%s", g_ProgramDir);
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
    ASSERT_TRUE(song.AllocateTracks(54));
    transport.ApplyStartupDefaults();
    // A song and a play position from before the import.
    song.AddNote(1, 30, 0, 100, 10);
    // Away from 0, so that finding the position at 0 later proves the import moved it.
    transport.Locate(5000);
  }
  void TearDown() override {
    // The host outlives TearDown as a member of the fixture, so its slots are emptied by hand
    // while the engine is still running.
    host.slots.RemoveAllInstruments();
    g_Engine.Stop();
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", m_SavedDir);
  }
  // The cast is unchecked: the channel must hold a CPolySynth, and a null instrument has to be
  // ruled out by the caller first.
  bool Mono(int channel) { return static_cast<CPolySynth*>(host.GetInstrument(channel))->m_Mono; }

  // Declared before the host, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  CTrackSet song;
  CTransport transport;
  CFakeHost host{song};
  char m_SavedDir[kMaxPath];
};

}  // namespace

TEST_F(MidiImportCommandTest, ByChannelClearsImportsAndGivesChannelTenADrumKit) {
  ASSERT_TRUE(RunMidiImport(host, Fixture("by_channel.mid").c_str(), MIDI_IMPORT_BY_CHANNEL, song,
                            nullptr, transport));
  const std::vector<std::string> expected = {"now Importing MIDI 1500", "unmute", "rebuild", "tracks",
                                             "status Import Complete 2000"};
  EXPECT_EQ(host.steps, expected);
  EXPECT_EQ(host.m_NotesWhenCleared, 0);  // the old song was gone before the import
  for (int channel = 0; channel < kTrackCount; ++channel) {
    // Channels count from 0 here, so 9 is MIDI channel 10.
    const int expectedType = channel == 9 ? INSTRUMENT_DRUMKIT : channel == 0 ? INSTRUMENT_POLYSYNTH : 0;
    EXPECT_EQ(host.types[channel], expectedType) << channel;
  }
  EXPECT_EQ(transport.m_Position, 0);
  EXPECT_EQ(transport.GetState(), TRANSPORT_STOPPED);

  // The play list holds the drum hits at every beat of 120 BPM (8 steps of 63 ticks).
  std::vector<uint32_t> drumOns;
  const CEventList& list = song.m_EventList;
  for (int i = 0; i < list.Count(); ++i) {
    const EventRecord* e = list.At(i);
    if (e->type == EVENT_NOTE_ON && e->track == 9) drumOns.push_back(e->time);
  }
  // A beat is 8 x 63 = 504 ticks. With the 54 ticks a step that SetUp allocated it would be 432,
  // so these times also show that the import changed the step.
  EXPECT_EQ(drumOns, (std::vector<uint32_t>{0, 504, 1008, 1512}));
}

TEST_F(MidiImportCommandTest, ByTrackGivesSynthesizersAndAFailedReadIsReported) {
  ASSERT_TRUE(RunMidiImport(host, Fixture("by_track.mid").c_str(), MIDI_IMPORT_BY_TRACK, song,
                            nullptr, transport));
  const int expectedTypes[kTrackCount] = {0, 1, 1};
  for (int channel = 0; channel < kTrackCount; ++channel)
    EXPECT_EQ(host.types[channel], expectedTypes[channel]) << channel;

  // A track that plays only on channel 10 (as the studio's MIDI export writes
  // a drum kit's) gets the kit back.
  ASSERT_TRUE(RunMidiImport(host, Fixture("drums.mid").c_str(), MIDI_IMPORT_BY_TRACK, song, nullptr, transport));
  const int drumTypes[kTrackCount] = {INSTRUMENT_DRUMKIT};
  for (int channel = 0; channel < kTrackCount; ++channel)
    EXPECT_EQ(host.types[channel], drumTypes[channel]) << channel;

  host.steps.clear();
  EXPECT_FALSE(RunMidiImport(host, "/nonexistent.mid", MIDI_IMPORT_BY_TRACK, song, nullptr, transport));
  EXPECT_EQ(host.steps.back(), "status Import Error 1000");
  EXPECT_EQ(song.CountTracksWithNotes(), 0);
  for (int channel = 0; channel < kTrackCount; ++channel) EXPECT_EQ(host.types[channel], 0);
}

TEST_F(MidiImportCommandTest, ChordsMakeTheSynthesizerPolyphonicInEveryMode) {
  struct Case {
    const char* file;
    int mode, channel;
    bool mono;
  } cases[] = {
      {"chord.mid", MIDI_IMPORT_BY_TRACK, 0, false},
      {"chord.mid", MIDI_IMPORT_BY_CHANNEL, 0, false},
      {"chord.mid", MIDI_IMPORT_GENERAL_MIDI, 0, false},
      // Notes one after the other keep the synthesizer's own mode.
      {"by_channel.mid", MIDI_IMPORT_BY_CHANNEL, 0, true},
      // A sustained phrase overlaps once the pedal holds it; the reed patch is polyphonic anyway.
      {"sustain.mid", MIDI_IMPORT_BY_CHANNEL, 0, true},
      {"sustain.mid", MIDI_IMPORT_GENERAL_MIDI, 0, false},
  };
  // All cases run on the same host and song, so each import also has to replace what the one
  // before it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(c.mode));
    ASSERT_TRUE(RunMidiImport(host, Fixture(c.file).c_str(), c.mode, song, nullptr, transport));
    ASSERT_NE(host.GetInstrument(c.channel), nullptr);
    EXPECT_EQ(Mono(c.channel), c.mono);
  }
}

TEST_F(MidiImportCommandTest, GeneralMidiPlaysEveryFamilyOnItsBundledPatchWithTheFilesMix) {
  // programs_a holds families 0..7 on channels 0..7, programs_b families 8..15.
  for (const char* file : {"programs_a.mid", "programs_b.mid"}) {
    SCOPED_TRACE(file);
    const int firstFamily = std::string(file) == "programs_a.mid" ? 0 : 8;
    ASSERT_TRUE(RunMidiImport(host, Fixture(file).c_str(), MIDI_IMPORT_GENERAL_MIDI, song, nullptr, transport));
    for (int channel = 0; channel < 8; ++channel) {
      // Each family spans 8 programs and is asked for by its first: channel 2 of programs_b.mid is
      // family 10, program 80.
      const GeneralMidiPatch& patch = GeneralMidiPatchFor(8 * (firstFamily + channel));
      SCOPED_TRACE(patch.file);
      EXPECT_EQ(host.types[channel], patch.instrumentType);
      CInstrument* instrument = host.GetInstrument(channel);
      ASSERT_NE(instrument, nullptr);
      // The instrument holds the patch file's body (its mono flag aside: one note at a time here).
      std::vector<uint8_t> body = Body(instrument), expected = PatchFile(patch.file);
      ASSERT_GT(expected.size(), kMonoByte);
      EXPECT_EQ(body, expected);
      EXPECT_STREQ(song.TrackName(channel), patch.family);
      EXPECT_EQ(host.volumes[channel], MidiVolumeToStrip(MIDI_DEFAULT_VOLUME));
      EXPECT_EQ(host.pans[channel], 0);
    }
    for (int channel = 8; channel < kTrackCount; ++channel) EXPECT_EQ(host.types[channel], 0) << channel;
  }

  // mix.mid: the opening volume and pan of each channel reach its strip, and a
  // channel that names no program plays the piano.
  ASSERT_TRUE(RunMidiImport(host, Fixture("mix.mid").c_str(), MIDI_IMPORT_GENERAL_MIDI, song, nullptr, transport));
  // Channel 1 expects a plain 64, which ties the volume conversion to a fixed number; the others
  // go through MidiVolumeToStrip itself.
  const int volumes[4] = {MidiVolumeToStrip(100), 64, MidiVolumeToStrip(100), MidiVolumeToStrip(50)};
  const int pans[4] = {-128, 126, 0, 64};
  for (int channel = 0; channel < 4; ++channel) {
    EXPECT_EQ(host.volumes[channel], volumes[channel]) << channel;
    EXPECT_EQ(host.pans[channel], pans[channel]) << channel;
    EXPECT_STREQ(song.TrackName(channel), "Piano");
  }

  // Channel 10 keeps the drum kit, with its mix.
  ASSERT_TRUE(RunMidiImport(host, Fixture("drums.mid").c_str(), MIDI_IMPORT_GENERAL_MIDI, song, nullptr, transport));
  // The drum channel gets its type and track name from the kit and not from a program's patch
  // family.
  EXPECT_EQ(host.types[9], INSTRUMENT_DRUMKIT);
  EXPECT_EQ(host.volumes[9], MidiVolumeToStrip(MIDI_DEFAULT_VOLUME));
  EXPECT_STREQ(song.TrackName(9), kGeneralMidiDrumsName);
}
