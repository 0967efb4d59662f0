// The demo song through JACK at 128 frames while the interface is busy:
// notes dragged, menus opened, patches loaded. Not one drop-out may come.
// QUAVRION_LIVE_SECONDS sets how long; scripts/live-timing.sh plays 60 s. The
// normal run leaves it out: the dummy server without real-time scheduling
// reports xruns of its own on a loaded machine, and each counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "sequencer/Transport.h"
#include "support/FileScreenSteps.h"
#include "ui/DropDownMenu.h"
#include "support/JackRig.h"

using namespace file_screen;

namespace {
// The seconds QUAVRION_LIVE_SECONDS asks for, or 0.
double PlaySeconds() {
  const char* set = std::getenv("QUAVRION_LIVE_SECONDS");
  return set ? std::max(0.0, std::atof(set)) : 0.0;
}

// One round of what a musician does while the song plays.
void BusyRound(CStudioHarness& studio, int round) {
  ShowScreen(studio, 2);  // the piano roll: a note drawn and dragged
  studio.Drag(80 + round % 5 * 20, 120, 120 + round % 5 * 20, 110);
  studio.Tap(190, 9);  // the metre menu, closed on its current item
  const int left = studio.OnStudio([] { return g_DropDownMenu.Left(); });
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(left + 10, top + 4);
  ShowScreen(studio, 3);  // a patch of the current instrument
  ShowInstrumentView(studio, 1);
  studio.Tap(60, kListTop + 6 + round % 3 * 14);
  studio.Tap(25, kButtonRowY);
  ShowScreen(studio, 1);
}
}  // namespace

TEST(JackDropOut, TheDemoSongPlaysWithoutADropOutWhileTheInterfaceIsBusy) {
  SKIP_TIMING_UNDER_SANITIZERS();
  const double seconds = PlaySeconds();
  if (seconds <= 0) {
    std::printf("skipped: the drop-out run is scripts/live-timing.sh's (QUAVRION_LIVE_SECONDS)\n");
    GTEST_SKIP() << "QUAVRION_LIVE_SECONDS unset";
  }
  CJackRig rig;
  JackRigOptions options;
  options.period = 128;
  options.recordSeconds = 1;
  options.studio.openFileInFolder = "songs/demo.song";
  START_JACK_RIG_OR_SKIP(rig, options);
  CStudioHarness& studio = rig.Studio();
  studio.OnStudio([] {
    g_Transport.SetLoop(0, g_Transport.m_SongEnd);
    g_Transport.SetLoopMode(true);
  });
  const auto dropOuts = [&] { return studio.OnStudio([] { return g_Engine.DropOutCount(); }); };
  const uint64_t before = dropOuts();
  studio.OnStudio([] { g_Studio.m_TransportCommands.StartOrStop(); });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  int rounds = 0;
  // A round every quarter second: a busy musician's pace, not a flood.
  while (std::chrono::steady_clock::now() < until) {
    BusyRound(studio, rounds++);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  const bool playing = studio.OnStudio([] { return g_Transport.m_State.load() == TRANSPORT_PLAYING; });
  studio.OnStudio([] { g_Studio.m_TransportCommands.StopAndSilence(); });
  const uint64_t counted = dropOuts() - before;
  std::printf("%.0f s of the demo song at 128 frames, %d rounds of edits, menus and patches: %llu drop-outs\n",
              seconds, rounds, static_cast<unsigned long long>(counted));
  EXPECT_TRUE(playing) << "the song still plays";
  EXPECT_GT(rounds, 0);
  EXPECT_EQ(counted, 0u);
  rig.Stop();
}
