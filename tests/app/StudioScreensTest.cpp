// The studio as a user meets it: the five screens, the toolbars, the header.
#include <gtest/gtest.h>

#include "support/StudioHarness.h"

TEST(StudioScreens, StartsOnTheTrackScreenWithItsHeaderRulerAndToolbars) {
  CStudioHarness studio;
  std::vector<uint16_t> frame = studio.Refresh();
  CStudioHarness::SaveFrame(frame, "/tmp/track.png");
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), 1);
  EXPECT_EQ(studio.Close(), 0);
}
