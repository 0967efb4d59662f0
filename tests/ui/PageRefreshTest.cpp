#include "ui/PageRefresh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "instruments/PolySynth.h"
#include "ui/PageBuilder.h"
#include "ui/Widget.h"
#include "ui/WidgetList.h"

namespace {

constexpr int OSC1_LEVEL = 17;
constexpr int OSC2_LEVEL = 18;

// The sequencer's delivery of a controller value: a bare widget marked as a replay.
void Replay(CPageOwner& owner, int id, float value) {
  CWidget widget(id, CONTROLLER_EVENT, value);
  owner.HandleEvent(&widget);
}

TEST(PageRefreshTest, AVisibleKnobFollowsAReplayedLane) {
  CPolySynth synth;
  ASSERT_TRUE(synth.SetSampleRate(44100));
  CWidgetList* list = BuildPage(&synth, 0, 0, 0);
  ASSERT_EQ(list->ValueOf(OSC1_LEVEL), 32.0f);

  // The lane plays on the mixing thread while the page is drawn and refreshed.
  std::atomic<bool> done{false};
  std::thread mixing([&] {
    for (int step = 0; step <= 64; ++step) Replay(synth, OSC1_LEVEL, static_cast<float>(step));
    done = true;
  });
  while (!done) {
    RefreshWidgets(list, &synth);
    float shown = list->ValueOf(OSC1_LEVEL);
    EXPECT_GE(shown, 0.0f);
    EXPECT_LE(shown, 64.0f);
  }
  mixing.join();
  RefreshWidgets(list, &synth);
  EXPECT_EQ(list->ValueOf(OSC1_LEVEL), 64.0f);

  // One id: only that widget follows.
  Replay(synth, OSC1_LEVEL, 5);
  Replay(synth, OSC2_LEVEL, 6);
  RefreshWidget(list, OSC2_LEVEL, &synth);
  EXPECT_EQ(list->ValueOf(OSC1_LEVEL), 64.0f);
  EXPECT_EQ(list->ValueOf(OSC2_LEVEL), 6.0f);
  // Another owner's widgets are left alone.
  CPolySynth other;
  RefreshWidgets(list, &other);
  EXPECT_EQ(list->ValueOf(OSC1_LEVEL), 64.0f);
}

// A replay while the page is elsewhere shows when the page is built again.
TEST(PageRefreshTest, APageBuiltLaterShowsTheReplayedValue) {
  CPolySynth synth;
  ASSERT_TRUE(synth.SetSampleRate(44100));
  BuildPage(&synth, 1, 0, 0);
  Replay(synth, OSC1_LEVEL, 12);
  EXPECT_EQ(synth.m_Level[0], 12);
  EXPECT_EQ(BuildPage(&synth, 0, 0, 0)->ValueOf(OSC1_LEVEL), 12.0f);
}

}  // namespace
