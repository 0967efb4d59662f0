// The keys that stand in for the handheld's buttons, outside the menus.
#include <gtest/gtest.h>

#include "platform/ProgramGlobals.h"
#include "sequencer/Transport.h"
#include "support/StudioHarness.h"

// Each test starts its own studio, presses keys and reads the resulting globals back through
// OnStudio. The runs of presses build on one another, so every expectation depends on where the
// last run ended. Ends of a range are checked by pressing on after reaching them.
TEST(StudioKeys, UpAndDownMoveTheChannelScrollingTheListAfterRowEleven) {
  CStudioHarness studio;
  // In each triple the channel, counted from 0, equals the first listed track plus the cursor row:
  // 12 = 1 + 11, 15 = 4 + 11.
  auto where = [&] {
    return studio.OnStudio([] { return std::vector<int>{g_CurrentChannel, g_Studio.m_FirstTrack, g_Studio.m_CursorRow}; });
  };
  studio.Key(VK_UP);
  EXPECT_EQ(where(), (std::vector<int>{0, 0, 0})) << "nothing above channel 1";
  for (int i = 0; i < 11; ++i) studio.Key(VK_DOWN);
  EXPECT_EQ(where(), (std::vector<int>{11, 0, 11}));
  studio.Key(VK_DOWN);
  EXPECT_EQ(where(), (std::vector<int>{12, 1, 11})) << "the list scrolls so that channel 13 is at row 11";
  for (int i = 0; i < 5; ++i) studio.Key(VK_DOWN);
  EXPECT_EQ(where(), (std::vector<int>{15, 4, 11})) << "nothing below channel 16";
  // From {15, 4, 11}, eleven presses bring the cursor to row 0 on channel 4; the twelfth scrolls
  // the list to 3.
  for (int i = 0; i < 12; ++i) studio.Key(VK_UP);
  EXPECT_EQ(where(), (std::vector<int>{3, 3, 0}));
  // The header shows the channel: "04".
  EXPECT_GT(CStudioHarness::CountColour(studio.Refresh(), 214, 1, 233, 16, 130, 180, 255), 8);
}

TEST(StudioKeys, PageKeysZoomWithinTheZoomMenusRangeAndArrowsScrollByABeat) {
  CStudioHarness studio;
  auto zoom = [&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_PixelsPerStep); }); };
  auto viewStart = [&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_ViewStart); }); };
  EXPECT_EQ(zoom(), 3);
  for (int i = 0; i < 9; ++i) studio.Key(VK_PRIOR);
  EXPECT_EQ(zoom(), 6) << "page up stops at the transport's closest zoom";
  // One pixel per press: 6 - 5 = 1.
  for (int i = 0; i < 5; ++i) studio.Key(VK_NEXT);
  EXPECT_EQ(zoom(), 1);
  // Below x1, as in the Zoom menu: the whole song in view, then no further.
  studio.Key(VK_NEXT);
  studio.Key(VK_NEXT);
  EXPECT_GT(studio.OnStudio([] { return g_Transport.m_StepsPerPixel.load(); }), 1) << "Fit Song";
  studio.Key(VK_PRIOR);
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.m_StepsPerPixel.load(); }), 1);
  EXPECT_EQ(zoom(), 1) << "page up goes back to x1";
  studio.Key(VK_RIGHT);
  const int beat = studio.OnStudio([] { return g_Transport.m_TicksPerStep * 8; });
  EXPECT_EQ(viewStart(), beat);
  // The first press undoes the scroll right, the second would go below 0.
  studio.Key(VK_LEFT);
  studio.Key(VK_LEFT);
  EXPECT_EQ(viewStart(), 0) << "no further back than the start";
}
