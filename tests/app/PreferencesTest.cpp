/*
 * Checks how the settings file is read and written, how page controls change settings or the
 * device volume at once, and how a confirmed output change restarts the engine. In the file tests,
 * WriteFile or WritePreferences puts the bytes on disk, ReadPreferences loads them into
 * g_Settings, and Settings() flattens that into a vector to compare. The settings, the device
 * volume, the engine and the song are globals, so the fixture restores the first two around each
 * test, and the test that starts the engine stops it itself.
 */
#include "app/Preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "platform/BinaryFile.h"
#include "platform/WaveOut.h"
#include "sequencer/TrackSet.h"

namespace {

class PreferencesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/quavrion-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    path = directory + "/PREFS.DAT";
    g_Settings.ResetToDefaults();
  }
  void TearDown() override {
    // The file goes first because rmdir removes only an empty directory; a test that wrote no file
    // just makes this call fail, which is ignored.
    std::remove(path.c_str());
    rmdir(directory.c_str());
    g_Settings.ResetToDefaults();
    WaveOutSetVolume(WAVE_VOLUME_FULL);
  }
  // Writes raw values without any range check, so a test can store what WritePreferences would
  // not. A failed ASSERT here returns from this helper only, not from the calling test.
  void WriteFile(const std::vector<int32_t>& values, size_t extraBytes = 0) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int32_t v : values) WriteI32(file, v);
    for (size_t i = 0; i < extraBytes; ++i) WriteU8(file, 0x5A);
    std::fclose(file);
  }
  // The order is that of the values in the file, and each expected vector relies on it. Files may
  // end early, so a new setting belongs at the end of both.
  std::vector<int> Settings() const {
    return {g_Settings.m_Stereo,           g_Settings.m_SampleRate, g_Settings.m_BypassEffects,
            g_Settings.m_DisplayTrackNames, g_Settings.m_HqMode,     g_Settings.m_MetronomeVolume,
            g_Settings.m_BufferFrames,     g_Settings.m_SoundOutput, g_Settings.m_JackAutoConnect};
  }

  std::string directory, path;
};

// Has to agree with ResetToDefaults, in the order of Settings().
const std::vector<int> kDefaults = {1, 44100, 0, 1, 0, 32, 256, 0, 1};

}  // namespace

TEST_F(PreferencesTest, FirstStartKeepsTheDefaults) {
  // False reports that there was no file; an empty file, by contrast, reads as true.
  EXPECT_FALSE(ReadPreferences(directory.c_str()));
  EXPECT_EQ(Settings(), kDefaults);
}

TEST_F(PreferencesTest, FilesOfAnyContentGiveUsableSettings) {
  struct Case {
    std::vector<int32_t> values;
    size_t extraBytes;
    std::vector<int> expected;
  };
  // Each kind of value is repaired in its own way: an unknown rate or output falls back to its
  // default, the metronome volume is clamped to 0..64, and the latency moves to the closest size.
  // 700 frames lie 188 from 512 and 324 from 1024, so 512 is taken.
  const Case cases[] = {
      {{0, 22050}, 0, {0, 22050, 0, 1, 0, 32, 256, 0, 1}},                 // 8 bytes: stereo and rate only
      {{0, 22050, 1, 0, 1, 10}, 0, {0, 22050, 1, 0, 1, 10, 256, 0, 1}},    // an older file: the default latency
      {{0, 22050, 1, 0, 1, 10, 64}, 0, {0, 22050, 1, 0, 1, 10, 64, 0, 1}},
      {{1, 12345, 0, 1, 0, -7}, 0, {1, 44100, 0, 1, 0, 0, 256, 0, 1}},     // unknown rate, negative volume
      {{5, 22050, -1, 9, 77, 999}, 0, {1, 22050, 1, 1, 1, 64, 256, 0, 1}}, // flags are on or off, volume in range
      {{1, 44100, 0, 1, 0, 32, 700}, 0, {1, 44100, 0, 1, 0, 32, 512, 0, 1}},   // the nearest latency offered
      {{1, 44100, 0, 1, 0, 32, -5}, 0, {1, 44100, 0, 1, 0, 32, 64, 0, 1}},
      {{1, 44100, 0, 1, 0, 32, 1 << 30}, 0, {1, 44100, 0, 1, 0, 32, 1024, 0, 1}},
      {{0, 22050, 0, 0, 0, 0, 128, 1, 0}, 40, {0, 22050, 0, 0, 0, 0, 128, 1, 0}},  // trailing bytes are ignored
      {{0}, 3, {0, 44100, 0, 1, 0, 32, 256, 0, 1}},                  // a value cut short keeps its default
      {{1, 44100, 0, 1, 0, 32, 128, 2, 0}, 0, {1, 44100, 0, 1, 0, 32, 128, 2, 0}},  // JACK, not connected
      {{1, 44100, 0, 1, 0, 32, 128, 1, 1}, 0, {1, 44100, 0, 1, 0, 32, 128, 1, 1}},  // SDL
      {{1, 44100, 0, 1, 0, 32, 128, 7, -3}, 0, {1, 44100, 0, 1, 0, 32, 128, 0, 1}}, // an unknown output: automatic
      {{}, 0, kDefaults},                                            // empty file
  };
  for (const Case& c : cases) {
    // Keeps one case's values from showing up in the next, where a short file is expected to leave
    // defaults.
    g_Settings.ResetToDefaults();
    WriteFile(c.values, c.extraBytes);
    EXPECT_TRUE(ReadPreferences(directory.c_str()));
    EXPECT_EQ(Settings(), c.expected) << "case with " << c.values.size() << " values";
  }
}

// All nine values differ from their defaults, so one that is skipped or swapped on the way shows
// up.
TEST_F(PreferencesTest, WriteThenReadGivesTheSameSettings) {
  g_Settings.m_Stereo = 0;
  g_Settings.m_SampleRate = 22050;
  g_Settings.m_BypassEffects = 1;
  g_Settings.m_DisplayTrackNames = 0;
  g_Settings.m_HqMode = 1;
  g_Settings.m_MetronomeVolume = 50;
  g_Settings.m_BufferFrames = 1024;
  g_Settings.m_SoundOutput = 2;
  g_Settings.m_JackAutoConnect = 0;
  ASSERT_TRUE(WritePreferences(directory.c_str()));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Nine values of four bytes each.
  EXPECT_EQ(BytesLeft(file), 36u);
  std::fclose(file);
  g_Settings.ResetToDefaults();
  ASSERT_TRUE(ReadPreferences(directory.c_str()));
  EXPECT_EQ(Settings(), (std::vector<int>{0, 22050, 1, 0, 1, 50, 1024, 2, 0}));
  // Opening a file does not create missing folders, so the write has to report failure.
  EXPECT_FALSE(WritePreferences("/nonexistent-folder/for/prefs"));
}

TEST_F(PreferencesTest, ControlsApplyAtOnce) {
  ApplyPreferenceControl(PREF_BYPASS_EFFECTS, 1.0f);
  EXPECT_EQ(g_Settings.m_BypassEffects, 1);
  ApplyPreferenceControl(PREF_HQ_MODE, 1.0f);
  EXPECT_EQ(g_Settings.m_HqMode, 1);
  ApplyPreferenceControl(PREF_TRACK_NAMES, 0.0f);  // toggles whatever the value
  EXPECT_EQ(g_Settings.m_DisplayTrackNames, 0);
  ApplyPreferenceControl(PREF_TRACK_NAMES, 0.0f);
  EXPECT_EQ(g_Settings.m_DisplayTrackNames, 1);
  ApplyPreferenceControl(PREF_MASTER_TUNE, -0.5f);
  EXPECT_DOUBLE_EQ(g_Settings.m_MasterTune, -0.5);
  struct Metronome {
    float value;
    int stored;
  };
  // Fractions are cut off, not rounded, and the result is held within 0..64.
  for (Metronome m : {Metronome{40.7f, 40}, Metronome{-7.0f, 0}, Metronome{300.0f, 64}}) {
    ApplyPreferenceControl(PREF_METRONOME_VOLUME, m.value);
    EXPECT_EQ(g_Settings.m_MetronomeVolume, m.stored) << m.value;
  }
  // The latency knob turns in milliseconds and takes the nearest setting.
  struct Latency {
    float ms;
    int frames;
  };
  // At 44100 Hz, 3.2 ms is about 141 frames, closest to 128, and the page then shows 2.90 ms, not
  // the 3.2 asked for.
  for (Latency l : {Latency{1.0f, 64}, Latency{3.2f, 128}, Latency{11.0f, 512}, Latency{99.0f, 1024}}) {
    ApplyPreferenceControl(PREF_LATENCY, l.ms);
    EXPECT_EQ(g_Settings.m_BufferFrames, l.frames) << l.ms;
    EXPECT_NEAR(LatencyMsForPage(), l.frames * 1000.0 / 44100, 0.01);
  }
  ApplyPreferenceControl(PREF_STEREO, 0.0f);  // waits for "Apply Changes"
  ApplyPreferenceControl(PREF_RATE_22K, 1.0f);
  EXPECT_EQ(g_Settings.m_Stereo, 1);
  EXPECT_EQ(g_Settings.m_SampleRate, 44100);
}

TEST_F(PreferencesTest, MasterVolumeSetsBothDeviceChannels) {
  struct Case {
    float control;
    uint32_t half;
    int page;
  };
  // Half volume is 65535 * 32 / 64 = 32767.5, stored as 32767. Converted back that is just under
  // 32, so the page value has to be rounded, or the knob would slip to 31.
  const Case cases[] = {{64.0f, 65535, 64}, {32.0f, 32767, 32}, {0.0f, 0, 0}, {-3.0f, 0, 0}, {99.0f, 65535, 64}};
  for (const Case& c : cases) {
    ApplyPreferenceControl(PREF_DEVICE_VOLUME, c.control);
    EXPECT_EQ(WaveOutGetVolume(), c.half | (c.half << 16)) << c.control;
    EXPECT_EQ(DeviceVolumeForPage(), c.page) << c.control;
  }
}

TEST_F(PreferencesTest, ApplyChangesRestartsTheEngineWithAnEmptySong) {
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  ASSERT_TRUE(midi.AllocateTracks(54));
  midi.AddNote(0, 60, 0, 100, 100);
  midi.SetTrackName(0, "Lead");
  CChannelSlotTable slots;
  ASSERT_TRUE(slots.SetInstrumentType(0, INSTRUMENT_POLYSYNTH));
  ASSERT_TRUE(slots.SetEffect(2, 1, EFFECT_DELAY));
  // Set before the restart so that the checks below can tell whether the new engine run picks it
  // up.
  ApplyPreferenceControl(PREF_BYPASS_EFFECTS, 1.0f);

  OutputControls mono22k;
  mono22k.rate22k = true;
  mono22k.stereo = 0;
  EXPECT_FALSE(ApplyOutputSettings(false, mono22k, slots));  // "No": nothing changes
  EXPECT_EQ(g_Engine.GetSampleRate(), 44100);
  EXPECT_EQ(midi.NoteCount(0), 1);

  EXPECT_TRUE(ApplyOutputSettings(true, mono22k, slots));
  EXPECT_EQ(g_Engine.GetSampleRate(), 22050);
  EXPECT_FALSE(g_Engine.IsStereo());
  EXPECT_EQ(g_Engine.GetBlockBytes(), 176u);
  EXPECT_EQ(g_Settings.m_SampleRate, 22050);
  EXPECT_EQ(g_Settings.m_Stereo, 0);
  EXPECT_EQ(midi.CountTracksWithNotes(), 0);
  EXPECT_EQ(midi.TrackName(0), nullptr);
  EXPECT_EQ(slots.GetInstrumentObject(0), nullptr);
  EXPECT_EQ(slots.GetEffectObject(2, 1), nullptr);
  // The engine outlives the local slot table, so it must let go of the instrument as well.
  EXPECT_EQ(g_Engine.GetInstrument(0), nullptr);
  EXPECT_TRUE(g_Engine.GetBypassEffects());  // effects stay bypassed
  // Nothing was placed on strip 5, so the bypass has to reach strips without effects too.
  EXPECT_TRUE(g_Engine.GetStrip(5)->GetBypass());
  EXPECT_EQ(g_Engine.GetMasterVolume(), 32);

  OutputControls both;  // both rates set: 44 kHz wins
  both.rate22k = both.rate44k = true;
  EXPECT_TRUE(ApplyOutputSettings(true, both, slots));
  EXPECT_EQ(g_Engine.GetSampleRate(), 44100);
  EXPECT_TRUE(g_Engine.IsStereo());
  g_Engine.Stop();
}
