// A whole song through the song file: everything it holds comes back, and a
// second save of the loaded song gives the same bytes.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "audio/AudioEngine.h"
#include "audio/ChannelStrip.h"
#include "platform/AtomicFile.h"
#include "platform/WaveOut.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/Widget.h"

namespace {

// A file that cannot be opened reads as empty, so the tests assert that a save succeeded before
// comparing contents.
std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs one song file object against the global tracks, transport and engine and the fixture's own
// slot table. Tests build a song, save it, change or clear the studio, load, and compare.
class SongFileRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
    // The tempo comes first because AllocateTracks takes the ticks per step from the transport.
    g_Transport.SetTempo(140);
    ASSERT_TRUE(midi.AllocateTracks(g_Transport.m_TicksPerStep));
    char pattern[] = "/tmp/songroundtripXXXXXX";
    m_Folder = mkdtemp(pattern);
  }
  void TearDown() override {
    m_Slots.RemoveAllInstruments();
    m_Slots.RemoveAllEffects();
    midi.ClearAll();
    g_Engine.Stop();
  }

  // Notes and lanes on every track, names, mixer settings, every instrument
  // and effect type the program can create, some of them away from their defaults.
  void BuildSong() {
    g_Transport.SetTempo(123);
    // The ticks per step are handed on again after the tempo change, before notes are placed.
    midi.SetResolution(g_Transport.m_TicksPerStep);
    for (int t = 0; t < 16; ++t) {
      for (int n = 0; n < 5; ++n)
        midi.AddNote(t, 40 + t + n, n * 300 + t, n * 300 + t + 250, 20 + n);
      midi.SortNotes(t);
      // The third argument picks the target: 1 is the strip, 0 the instrument, 2 to 4 the effect
      // slots. Each track gets three points.
      midi.SetController(t, 2, 1, 0, 10 + t);           // strip pan
      midi.SetController(t, 30, 0, 500, 40);            // instrument
      midi.SetController(t, 1, 2 + t % 3, 1000, 50);    // an effect slot
      // Only odd tracks are named, so the test can check a name and the lack of one.
      if (t % 2) midi.SetTrackName(t, ("Track " + std::to_string(t)).c_str());
      m_Slots.SetInstrumentType(t, 1 + t % 4);
      // Types run from 1 to 8 across the slots: channel 0 gets 1, 2, 3, channel 1 gets 4, 5, 6,
      // and channel 2 gets 7, 8, 1.
      for (int s = 0; s < 3; ++s) m_Slots.SetEffect(t, s, 1 + (t * 3 + s) % 8);
      CChannelStrip* strip = g_Engine.GetStrip(t);
      strip->SetVolume(10 + t);
      strip->SetPan(t * 8 - 64);
      strip->SetEffectLevel(1, 5 + t);
      strip->SetMute(t == 5);
    }
    g_Engine.SetMasterVolume(50);
    CWidget cutoff(30, 0, 1234.0f);
    if (CInstrument* synth = m_Slots.GetInstrumentObject(0)) synth->HandleEvent(&cutoff);
    // Effect bodies away from their defaults: channel 0 holds a Delay, a
    // Reverb and a Chorus; channel 1 a Distortion, a Phaser and a Filter.
    for (const EffectSetting& e : kEffectSettings) {
      CWidget change(e.id, 0, e.value);
      // This has to follow the slot loop above, which creates the effect objects.
      m_Slots.GetEffectObject(e.channel, e.slot)->HandleEvent(&change);
    }
  }

  struct EffectSetting {
    int channel, slot, id;
    float value;
  };
  // Each id is meant for the effect type BuildSong puts in that slot, so a change to its type
  // formula needs new entries here. The same table drives the check after loading.
  static constexpr EffectSetting kEffectSettings[] = {
      {0, 0, 1, 300.0f}, {0, 1, 3, 20.0f}, {0, 2, 2, 7.0f}, {1, 0, 1, 100.0f}, {1, 1, 2, 10.0f}, {1, 2, 2, 2500.0f},
  };

  // Sets the tempo to 140, not the song's 123, so that a correct tempo after loading can only come
  // from the file.
  void ClearStudio() {
    m_Slots.RemoveAllInstruments();
    m_Slots.RemoveAllEffects();
    midi.ClearAll();
    g_Engine.Stop();
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
    g_Transport.SetTempo(140);
  }

  std::string Path(const char* name) const { return m_Folder + "/" + name; }

  CChannelSlotTable m_Slots;
  // Members are built in the order they are declared, so m_Slots must stay above the file object
  // that receives it.
  CSongFile m_File{midi, &clipboard, g_Transport, g_Engine, m_Slots, nullptr};
  std::string m_Folder;
};

}  // namespace

TEST_F(SongFileRoundTrip, EverythingComesBackAndSavesToTheSameBytes) {
  BuildSong();
  // Options 15 includes instruments, effects and mixer settings, which a save with options 0
  // leaves out.
  ASSERT_TRUE(m_File.SaveSong(Path("first.song").c_str(), 15));
  ClearStudio();
  ASSERT_TRUE(m_File.LoadSongFromPath(Path("first.song").c_str()));

  EXPECT_EQ(g_Transport.m_Tempo, 123);
  EXPECT_EQ(midi.NoteCount(7), 5);
  EXPECT_STREQ(midi.TrackName(3), "Track 3");
  EXPECT_EQ(midi.TrackName(4), nullptr);
  EXPECT_EQ(midi.ControllerCount(9), 3);
  EXPECT_EQ(g_Engine.GetMasterVolume(), 50);
  // BuildSong gave strip 12 a volume of 10 + 12.
  EXPECT_EQ(g_Engine.GetStrip(12)->GetVolume(), 22);
  EXPECT_TRUE(g_Engine.GetStrip(5)->GetMute());
  EXPECT_EQ(m_Slots.GetInstrumentType(0), 1);
  // Channel 2, slot 1 gives 1 + 7 % 8 = 8, the highest effect type used.
  EXPECT_EQ(m_Slots.GetEffectType(2, 1), 1 + (2 * 3 + 1) % 8);
  EXPECT_FLOAT_EQ(FindParam(m_Slots.GetInstrumentObject(0), 30)->value, 1234.0f);
  for (const EffectSetting& e : kEffectSettings)
    EXPECT_FLOAT_EQ(FindParam(m_Slots.GetEffectObject(e.channel, e.slot), e.id)->value, e.value)
        << e.channel << "/" << e.slot;

  ASSERT_TRUE(m_File.SaveSong(Path("second.song").c_str(), 15));
  // Comparing whole files also covers saved data that the checks above do not look at one by one.
  EXPECT_EQ(ReadAll(Path("first.song")), ReadAll(Path("second.song")));
}

TEST_F(SongFileRoundTrip, OptionsZeroLeavesInstrumentsEffectsAndMixerAsTheyWere) {
  // Saved before BuildSong, so the file holds no notes; whatever remains after the load was left
  // alone by it.
  ASSERT_TRUE(m_File.SaveSong(Path("bare.song").c_str(), 0));
  BuildSong();
  ASSERT_TRUE(m_File.LoadSongFromPath(Path("bare.song").c_str()));
  EXPECT_EQ(m_Slots.GetInstrumentType(0), 1);
  EXPECT_EQ(m_Slots.GetEffectType(0, 0), 1);
  EXPECT_EQ(g_Engine.GetMasterVolume(), 50);
  EXPECT_EQ(midi.NoteCount(0), 0);  // the notes chunk is always written
}

TEST_F(SongFileRoundTrip, ADisabledEffectComesBackEnabled) {
  m_Slots.SetEffect(0, 0, 1);
  g_Engine.GetStrip(0)->SetEffectEnabled(0, false);
  ASSERT_TRUE(m_File.SaveSong(Path("disabled.song").c_str(), 15));
  ASSERT_TRUE(m_File.LoadSongFromPath(Path("disabled.song").c_str()));
  // The studio is not cleared between save and load, so it is the load itself that switches the
  // effect back on.
  EXPECT_TRUE(g_Engine.GetStrip(0)->IsEffectEnabled(0));
}

TEST_F(SongFileRoundTrip, AFailedSaveLeavesThePreviousFileByteForByte) {
  BuildSong();
  ASSERT_TRUE(m_File.SaveSong(Path("kept.song").c_str(), 15));
  std::vector<char> before = ReadAll(Path("kept.song"));
  // One more note makes the new song differ from the saved one, so a file that was replaced would
  // not match.
  midi.AddNote(0, 90, 5000, 6000, 30);
  // Half the old file's size makes the failure fall in the middle of the save, after some bytes
  // have gone out.
  CAtomicFile::FailWritesAfterForTesting(static_cast<long>(before.size() / 2));
  EXPECT_FALSE(m_File.SaveSong(Path("kept.song").c_str(), 15));
  // The limit outlasts the save it was set for, so it is switched off here to keep later writes
  // from failing.
  CAtomicFile::FailWritesAfterForTesting(-1);
  EXPECT_EQ(ReadAll(Path("kept.song")), before);
  // Nothing of the failed attempt is left beside it.
  std::vector<std::string> names;
  if (DIR* folder = opendir(m_Folder.c_str())) {
    while (dirent* entry = readdir(folder))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(folder);
  }
  EXPECT_EQ(names, std::vector<std::string>{"kept.song"});
}
