// The options menu, the edit menu and the exit prompt, as modal views on top
// of the running studio.
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "sequencer/Transport.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"

namespace {
struct MenuRect {
  int left, top, right, bottom;
};
MenuRect OpenMenu(CStudioHarness& studio) {
  return studio.OnStudio(
      [] { return MenuRect{g_DropDownMenu.Left(), g_DropDownMenu.Top(), g_DropDownMenu.Right(), g_DropDownMenu.Bottom()}; });
}
constexpr int kRow = 16;  // BUTTONFONT's height: one menu row
int RowY(const MenuRect& menu, int row) { return menu.top + row * kRow + kRow / 2; }
}  // namespace

TEST(StudioMenus, F1OpensTheOptionsMenuWithItsBordersAndAClickPicksAnItem) {
  CStudioHarness studio;
  studio.Key(VK_F1);
  MenuRect menu = OpenMenu(studio);
  // Six switches, a separator and the four of live playing, placed above the
  // bottom edge (opened at (15, 270)).
  EXPECT_EQ(menu.bottom - menu.top, 11 * kRow);
  EXPECT_LE(menu.bottom, kScreenHeight - 5);
  std::vector<uint16_t> frame = studio.Frame();
  const int midY = (menu.top + menu.bottom) / 2;
  EXPECT_TRUE(studio.PixelIs(frame, menu.left - 1, midY, 0, 255, 255)) << "outer border";
  EXPECT_TRUE(studio.PixelIs(frame, menu.left - 2, midY, 0, 0, 255)) << "inner border";
  EXPECT_TRUE(studio.PixelIs(frame, menu.left + 2, menu.top + 2, 255, 255, 255)) << "background";

  // Moving over "06Metronome" highlights its row; a click on it picks it.
  const int x = (menu.left + menu.right) / 2;
  studio.StylusMove(x, RowY(menu, 5));
  frame = studio.Frame();
  EXPECT_TRUE(studio.PixelIs(frame, menu.left + 2, menu.top + 5 * kRow + 1, 130, 180, 255)) << "highlight";
  EXPECT_TRUE(studio.PixelIs(frame, menu.left + 2, menu.top + 4 * kRow + 1, 255, 255, 255));
  studio.Tap(x, RowY(menu, 5));
  EXPECT_TRUE(studio.OnStudio([] { return g_Engine.IsMetronomeOn(); }));

  // A press outside picks nothing and closes the menu.
  studio.Key(VK_F1);
  studio.Tap(5, 5);
  EXPECT_TRUE(studio.OnStudio([] { return g_Engine.IsMetronomeOn(); }));
  // "02Loop Mode" then turns loop mode on, with the toolbar's loop button.
  studio.Key(VK_F1);
  menu = OpenMenu(studio);
  studio.Tap(x, RowY(menu, 1));
  EXPECT_TRUE(studio.OnStudio([] { return static_cast<bool>(g_Transport.m_LoopMode); }));
  EXPECT_TRUE(studio.OnStudio([] { return g_Studio.m_Toolbars.m_Transport.HasFlag(0, TOOLBAR_PRESSED); }));
  EXPECT_EQ(studio.Close(), 0);
}

TEST(StudioMenus, EscAsksExitProgramAndYesEndsTheStudioWithZero) {
  CStudioHarness studio;
  studio.Key(VK_ESCAPE);
  // "No" at (25, 173), 190 x 21 keeps it running.
  studio.Tap(120, 183);
  EXPECT_TRUE(studio.Running());
  studio.Key(VK_ESCAPE);
  studio.Tap(120, 155);  // "Yes" at (25, 145)
  EXPECT_EQ(studio.WaitExit(), 0);
}

TEST(StudioMenus, ClosingTheWindowWhileAMenuOrPopupIsOpenEndsWithZero) {
  for (int key : {VK_F1, VK_ESCAPE, VK_F2}) {
    CStudioHarness studio;
    studio.Key(key);
    EXPECT_EQ(studio.Close(), 0) << key;
  }
}

TEST(StudioMenus, TheEditMenuOpensOnTheGridScreensOnly) {
  CStudioHarness studio;
  studio.Key(VK_F2);
  MenuRect menu = OpenMenu(studio);
  // Fifteen rows on the track screen, ending with "12Quantize Song" and "15Exit Program".
  EXPECT_EQ(menu.bottom - menu.top, 15 * kRow);
  studio.Tap(5, 5);
  studio.Tap(3 * 48 + 24, 312);  // the mixer: F2 shows nothing there
  int before = studio.PresentCount();
  studio.Key(VK_F2);
  EXPECT_TRUE(studio.WaitFrames(1)) << "frames go on: no menu is open";
  EXPECT_GT(studio.PresentCount(), before);
}
