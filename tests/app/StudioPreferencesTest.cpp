// The preferences view as a musician uses it: the output format applied
// after "Apply Settings?" and kept across a restart, the controls that act at
// once, the save options, and the resources meters.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "platform/ProgramGlobals.h"
#include "platform/SystemMemory.h"
#include "screens/ResourceMeters.h"
#include "sequencer/TrackSet.h"
#include "support/FileScreenSteps.h"
#include "ui/PageBuilder.h"
#include "ui/WidgetList.h"

using namespace file_screen;
namespace fs = std::filesystem;

namespace {
// Taps go to these pixel positions and not to widget ids, so the rows have to follow the layout of
// the preferences page.
constexpr int kRate22Y = 40, kStereoY = 80, kApplyY = 100, kBypassY = 130, kTrackNamesY = 170;
constexpr int kButtonX = 25;

struct Format {
  int rate;
  bool stereo;
  unsigned blockBytes;
};
// The three values are read in one call on the studio, so they describe the same moment and not a
// format halfway through a change.
Format EngineFormat(CStudioHarness& studio) {
  return studio.OnStudio([] { return Format{g_Engine.GetSampleRate(), g_Engine.IsStereo(), g_Engine.GetBlockBytes()}; });
}

// Samples the device took in about a second of real time.
double SamplesPerSecond(CStudioHarness& studio) {
  // The division uses the time that really passed, because sleep_for may sleep longer than asked.
  // Single samples are counted, not frames: 44100 stereo would give about 88200 a second, 22050
  // mono about 22050.
  const auto start = std::chrono::steady_clock::now();
  const size_t from = studio.Audio().Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return static_cast<double>(studio.Audio().Count() - from) / seconds;
}

// Leaves the "Apply Settings?" question open. The caller has to answer it with AnswerYes or
// AnswerNo before it does anything else on the page.
void ChooseTwentyTwoKilohertzMono(CStudioHarness& studio) {
  ShowScreen(studio, 5);
  ShowFileView(studio, 2);
  studio.Tap(kButtonX, kRate22Y);
  studio.Tap(kButtonX, kStereoY);
  studio.Tap(kButtonX, kApplyY);  // "Apply Settings?"
}
}  // namespace

TEST(StudioPreferences, TwentyTwoKilohertzMonoIsAppliedOnYesAndKeptAcrossARestart) {
  std::vector<char> prefs;
  {
    StudioHarnessOptions options;
    options.openFileInFolder = "songs/demo.song";
    CStudioHarness studio(options);
    ASSERT_EQ(EngineFormat(studio).rate, 44100);
    ChooseTwentyTwoKilohertzMono(studio);
    AnswerNo(studio);
    EXPECT_EQ(EngineFormat(studio).rate, 44100) << "No changes nothing";
    EXPECT_TRUE(EngineFormat(studio).stereo);
    // Applying a format empties the song, as the checks after Yes show, so notes still present
    // here prove that No left the song alone too.
    EXPECT_GT(studio.OnStudio([] { return midi.NoteCount(0) + midi.NoteCount(9); }), 0);

    // Only Apply is tapped again: the rate and mono choices made before the No are still set on
    // the page.
    studio.Tap(kButtonX, kApplyY);
    AnswerYes(studio);
    const Format format = EngineFormat(studio);
    EXPECT_EQ(format.rate, 22050);
    EXPECT_FALSE(format.stereo);
    // 176 bytes are 88 mono samples of 16 bits, about 4 ms at 22050.
    EXPECT_EQ(format.blockBytes, 176u);
    // Far from 44100 mono or stereo, with room for a loaded machine.
    EXPECT_NEAR(SamplesPerSecond(studio), 22050.0, 22050.0 * 0.35) << "the device plays 22050 mono frames a second";
    EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetInstrumentObject(0); }), nullptr) << "an empty song";
    EXPECT_EQ(studio.OnStudio([] { return std::string(g_SongPath); }), studio.Folder() + "/songs/noname.song")
        << "a save cannot write the empty song over the demo unasked";

    // The demo loaded again plays at the new rate.
    ShowFileView(studio, 0);
    ASSERT_TRUE(SelectInList(studio, "demo.song"));
    studio.Tap(25, kButtonRowY);
    // The capture length is in samples, so 22050 * 2 is two seconds of mono. The same time at
    // 44100 stereo needs four times as many.
    EXPECT_GT(Loudness(PlayAndCapture(studio, 22050 * 2)), 20.0);
    EXPECT_EQ(studio.Close(), 0);
    // The preferences are read after Close has ended the studio but while the harness still
    // exists, because its folder goes away with it. The bytes live on in memory for the second
    // studio.
    prefs = ReadAll(studio.Folder() + "/PREFS.DAT");
  }
  ASSERT_EQ(prefs.size(), 36u);
  StudioHarnessOptions options;
  // Puts the first studio's preferences into the new studio's own folder, which is all that the
  // two runs share.
  options.prepare = [&](const std::string& folder) {
    std::ofstream(folder + "/PREFS.DAT", std::ios::binary).write(prefs.data(), static_cast<std::streamsize>(prefs.size()));
  };
  CStudioHarness studio(options);
  const Format format = EngineFormat(studio);
  EXPECT_EQ(format.rate, 22050);
  EXPECT_FALSE(format.stereo);
  // The page shows the format in effect.
  ShowScreen(studio, 5);
  ShowFileView(studio, 2);
  // Widget 12 is on for the 22050 rate and widget 15 is off for mono, the same two facts the
  // engine has just reported.
  EXPECT_EQ(studio.OnStudio([] { return GetPageList()->ValueOf(12); }), 1.0f);
  EXPECT_EQ(studio.OnStudio([] { return GetPageList()->ValueOf(15); }), 0.0f);
}

TEST(StudioPreferences, ControlsActAtOnceAndOpeningThePageChangesNothing) {
  CStudioHarness studio;
  // Set behind the page's back to a value the page did not choose. If building the page wrote the
  // knob's own value into the setting, 0.3 would be lost.
  studio.OnStudio([] { g_Settings.m_MasterTune = 0.3; });
  ShowScreen(studio, 5);
  ShowFileView(studio, 2);
  EXPECT_EQ(studio.OnStudio([] { return g_Settings.m_MasterTune.load(); }), 0.3) << "the knob shows, not sets";
  // The widget holds a float, so it is compared with 0.3f; the setting itself must still be
  // exactly 0.3.
  EXPECT_FLOAT_EQ(studio.OnStudio([] { return GetPageList()->ValueOf(19); }), 0.3f);

  studio.Tap(kButtonX, kBypassY);
  EXPECT_TRUE(studio.OnStudio([] { return g_Engine.GetBypassEffects(); }));
  studio.Tap(kButtonX, kTrackNamesY);
  studio.Tap(kButtonX, kTrackNamesY);
  EXPECT_EQ(studio.OnStudio([] { return g_Settings.m_DisplayTrackNames.load(); }), 1) << "twice ends where it began";

  // The save options: unticking "Effects Settings" clears bit 4.
  ShowFileView(studio, 1);
  // All four option bits are set: 1 + 2 + 4 + 8 = 15. Taking away 4 leaves 11.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_SaveOptions; }), 15);
  studio.Tap(kButtonX, 80);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_SaveOptions; }), 11);
  // Going to another view and back builds the save page anew, so the value read next comes from
  // the stored option and not from the tapped widget.
  ShowFileView(studio, 2);
  ShowFileView(studio, 1);
  EXPECT_EQ(studio.OnStudio([] { return GetPageList()->ValueOf(8); }), 0.0f) << "the page shows the option";
}

TEST(StudioPreferences, TheMetersShowTheMemoryLoadAndTheCpuRisesWithTheDemoAndEffects) {
  CStudioHarness studio;  // nothing to mix yet
  ShowScreen(studio, 5);
  ShowFileView(studio, 2);

  studio.OnStudio([] {
    // A fixed answer replaces the machine's real memory load, so that the number of lit segments
    // is known beforehand.
    SetMemoryQuery([](MemoryStatus* status) {
      status->totalPhysical = 1000;
      status->availablePhysical = 500;
      status->loadPercent = 50;
      return true;
    });
  });
  std::vector<uint16_t> frame = studio.Refresh();
  // The replacement is taken out as soon as the frame is drawn, before the ASSERT below can leave
  // the test early.
  studio.OnStudio([] { SetMemoryQuery(nullptr); });
  const int lit = MemorySegments(50);
  ASSERT_EQ(lit, 6);
  // Segments are 16 pixels apart from x = 16, and + 7 probes near the middle of one. With six lit,
  // segment 5 at x = 103 is the last bright one and segment 6 at x = 119 the first dim one.
  EXPECT_TRUE(studio.PixelIs(frame, 16 + 7, 237, 0, 255, 0)) << "segment 0 lit";
  EXPECT_TRUE(studio.PixelIs(frame, 16 + 16 * 5 + 7, 237, 255, 255, 0)) << "segment 5 lit";
  EXPECT_TRUE(studio.PixelIs(frame, 16 + 16 * 6 + 7, 237, 127, 127, 0)) << "segment 6 at half brightness";
  EXPECT_GT(CStudioHarness::CountColour(frame, 10, 220, 230, 234, 255, 255, 255), 30) << "\"Memory Load 50%\"";
  EXPECT_GT(CStudioHarness::CountColour(frame, 10, 250, 230, 264, 255, 255, 255), 30) << "\"CPU Usage\"";

  // The median of many readings, so that a mix the system preempted does not count.
  auto medianMixingMs = [&] {
    std::vector<double> readings;
    for (int i = 0; i < 81; ++i) {
      readings.push_back(studio.OnStudio([] { return g_Engine.GetMixingTime(); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Of 81 readings the one at index 40 has 40 on either side. nth_element puts just that one in
    // its place, which is enough for a median.
    std::nth_element(readings.begin(), readings.begin() + 40, readings.end());
    return readings[40];
  };
  const double idle = medianMixingMs();
  ASSERT_TRUE(studio.OnStudio([&] { return g_Studio.OpenFile((studio.Folder() + "/songs/demo.song").c_str()); }));
  studio.OnStudio([] {
    // Fills three slots on each of 16 channels. The type runs from 1 to 8 and is never 0: channel
    // 7 gets 8 in slot 0, then 1 in slot 1.
    for (int channel = 0; channel < 16; ++channel)
      for (int slot = 0; slot < 3; ++slot) g_Studio.SetEffect(channel, slot, 1 + (channel + slot) % 8);
  });
  studio.Key(VK_SPACE);
  const double playing = medianMixingMs();
  studio.Key(VK_SPACE);
  EXPECT_GT(playing, idle * 1.5) << "idle " << idle << " ms, playing " << playing << " ms";
}
