// The song-settings header of the track and piano-roll screens and the piano
// roll's tool buttons: each opens a drop-down under it; a pick changes the
// song's settings, heard in the clicks and seen on the ruler.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioEngine.h"
#include "platform/ProgramGlobals.h"
#include "screens/ScreenToolbars.h"
#include "sequencer/Transport.h"
#include "support/ClickTrack.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"

namespace {
constexpr int kRate = 44100;
constexpr int kRowHeight = 16;  // a drop-down row: the button font's height
constexpr int kTransportY = 30;
int TransportX(int id) { return (id - 1) * 30 + 15; }

// Opens the menu of the header area at (x, y), then taps row `row` (0-based)
// of the menu that opened at (left, top).
void Pick(CStudioHarness& studio, int x, int y, int row) {
  studio.Tap(x, y);
  const int left = studio.OnStudio([] { return g_DropDownMenu.Left(); });
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(left + 10, top + row * kRowHeight + kRowHeight / 2);
}

// The row of the open menu's item with that id.
int RowOf(CStudioHarness& studio, int id) {
  return studio.OnStudio([id] {
    const CMenuString& items = g_DropDownMenu.Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items.Id(i) == id) return i;
    return -1;
  });
}
}  // namespace

TEST(HeaderMenus, ThreeFourAndOneHundredBpmChangeTheRulerAndTheClicks) {
  CStudioHarness studio;
  // 4/4: bar 2's cyan line 32 steps of 3 pixels into the ruler.
  EXPECT_TRUE(studio.PixelIs(studio.Refresh(), 61 + 96, 50, 0, 255, 255));
  Pick(studio, 190, 9, 1);  // "04#4/4,03#3/4,02#2/4": the second item
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_BeatsPerBar); }), 3);
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.m_GridTicks; }), 3 * 8 * 54 >> 2) << "the grid follows the bar";
  std::vector<uint16_t> frame = studio.Refresh();
  EXPECT_TRUE(studio.PixelIs(frame, 61 + 72, 50, 0, 255, 255)) << "bar 2 after 24 steps";
  EXPECT_FALSE(studio.PixelIs(frame, 61 + 96, 50, 0, 255, 255) &&
               studio.PixelIs(frame, 61 + 96, 44 + 11, 0, 255, 255))
      << "no bar line where 4/4 had one";

  Pick(studio, 130, 9, 0);  // "01#100 bpm,...": the first item
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_Tempo); }), 100);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_TicksPerStep); }), 75);

  studio.OnStudio([] { g_Engine.SetMetronome(true); });
  size_t from = studio.Audio().Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  studio.Tap(TransportX(TRANSPORT_PLAY), kTransportY);
  std::vector<int16_t> audio = studio.Audio().Range(from, size_t(kRate) * 2 * 40 / 10);
  studio.Tap(TransportX(TRANSPORT_STOP), kTransportY);

  // A beat every 600 ms, an accent every third.
  std::vector<CapturedClick> clicks = FindCapturedClicks(audio);
  ASSERT_GE(clicks.size(), 7u);
  const double ms = kRate / 1000.0;
  EXPECT_NEAR(double(clicks[6].frame - clicks[0].frame), 6 * 600 * ms, 60 * ms);
  for (size_t i = 0; i < 7; ++i) {
    const bool accented = clicks[i].peak > (clicks[0].peak + clicks[1].peak) / 2;
    EXPECT_EQ(accented, i % 3 == 0) << "click " << i;
  }
  EXPECT_EQ(studio.Close(), 0);
}

TEST(HeaderMenus, ChannelGridAndUserTempoPicks) {
  CStudioHarness studio;
  // The channel menu marks the current channel and scrolls the track list
  // so that channels 12..16 sit on the last row.
  studio.Tap(224, 9);
  const int marked = studio.OnStudio([] {
    const CMenuString& items = g_DropDownMenu.Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items.Label(i)[0] == '*') return items.Id(i);
    return 0;
  });
  EXPECT_EQ(marked, 1);
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  const int left = studio.OnStudio([] { return g_DropDownMenu.Left(); });
  studio.Tap(left + 10, top + 13 * kRowHeight + 4);  // "14"
  EXPECT_EQ(studio.OnStudio([] { return std::vector<int>{g_CurrentChannel, g_Studio.m_FirstTrack, g_Studio.m_CursorRow}; }),
            (std::vector<int>{13, 2, 11}));

  Pick(studio, 85, 9, 3);  // "1/8"
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.m_GridType; }), 4);
  EXPECT_EQ(studio.OnStudio([] { return std::string(g_Transport.GetGridName()); }), "1/8");

  // "User Defined" asks in the tempo dialog; 97 confirmed is the tempo.
  studio.Tap(130, 9);
  const int userRow = RowOf(studio, 99);
  EXPECT_EQ(userRow, 12);
  const int tempoTop = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(120, tempoTop + userRow * kRowHeight + 4);
  studio.Key(VK_DELETE);
  studio.Window().InjectText("97");
  studio.Key(VK_RETURN);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_Tempo); }), 97);
  EXPECT_EQ(studio.Close(), 0);
}

TEST(HeaderMenus, ThePianoRollsToolAndLaneButtons) {
  CStudioHarness studio;
  studio.Tap(72, 312);  // the piano roll
  studio.OnStudio([] { g_Studio.SetInstrumentType(0, 1); });
  std::vector<uint16_t> before = studio.Refresh();
  Pick(studio, 10, 237, 1);  // "01Move,02Pen,03Eraser"
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_EditTool; }), 1);
  EXPECT_GT(CStudioHarness::ChangedPixels(before, studio.Refresh(), 3, 230, 18, 245), 5) << "the pen's icon";

  // The lane: first the list (the mixer channel), then its parameter (Pan, id 2).
  Pick(studio, 10, 257, 1);
  const int panRow = RowOf(studio, 3);
  ASSERT_GE(panRow, 0) << "the mixer channel offers its pan";
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(30, top + panRow * kRowHeight + 4);
  EXPECT_EQ(studio.OnStudio([] { return std::vector<int>{g_Studio.m_LaneSource, g_Studio.m_LaneParam}; }),
            (std::vector<int>{1, 2}));
  EXPECT_EQ(studio.Close(), 0);
}
