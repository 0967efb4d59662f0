/*
 * Checks the meter arithmetic from peak to decibels to lit segments or needle angle, and then
 * reads pixels back from a drawn meter to confirm where the segments stand and which are lit.
 */
#include "screens/LevelMeter.h"

#include <gtest/gtest.h>

#include "gfx/Colour.h"
#include "gfx/Surface.h"

TEST(LevelMeter, SegmentsLightAboveTheirThresholds) {
  struct Case {
    int peak, decibels, lit;
  };
  // 10 log10 q^2, truncated: full scale 0 dB lights all 13; -3 dB is a
  // threshold itself and stays dark; silence lights none.
  const Case cases[] = {{32767, 0, 13}, {25000, -2, 13}, {23170, -3, 12}, {16384, -6, 11},
                        {1000, -30, 5}, {1, -90, 1},     {0, -96, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChannelMeterDecibels(c.peak), c.decibels) << c.peak;
    EXPECT_EQ(LitSegments(c.peak), c.lit) << c.peak;
  }
}

TEST(LevelMeter, TheNeedleSweepsFrom225DegreesAtSilence) {
  // The angle grows by 1.25 degrees a decibel from 225 at -96: full scale, -32, is 64 dB higher
  // and gives 225 + 80 = 305, while -72 gives 225 + 30 = 255.
  EXPECT_EQ(NeedleDecibels(0), -96);
  EXPECT_EQ(NeedleAngle(0), 225);
  EXPECT_EQ(NeedleDecibels(3), -96) << "never below -96";
  EXPECT_EQ(NeedleDecibels(32767), -32);
  EXPECT_EQ(NeedleAngle(32767), 305);
  EXPECT_EQ(NeedleAngle(3276), 255) << "-20 dB: 40 log10 0.1 - 32 = -72";
}

TEST(LevelMeter, SegmentsStandBottomUpTwoPixelsApart) {
  CSurface surface;
  ASSERT_TRUE(surface.Create(240, 320));
  surface.Clear(0);
  // A peak of 16384 is -6 dB, which lights 11 segments, 0 to 10. Each is 9 pixels high and starts
  // 11 above the one below it, so segment 10 has its top at 252 - 110 = 142.
  DrawChannelMeter(surface, 14, 96, 4, 9, 16384);
  // Segment 0's top at 96 + 12 x 11 + 24 = 252, segment 12's at 120.
  EXPECT_EQ(surface.GetPixel(14, 252), MakeColour(0, 255, 0));
  EXPECT_EQ(surface.GetPixel(17, 260), MakeColour(0, 255, 0));
  EXPECT_EQ(surface.GetPixel(14, 261), 0) << "the gap below segment 1";
  EXPECT_EQ(surface.GetPixel(18, 252), 0) << "4 pixels wide";
  EXPECT_EQ(surface.GetPixel(14, 120), MakeColour(127, 0, 0)) << "segment 12 dark at -6 dB";
  EXPECT_EQ(surface.GetPixel(14, 131), MakeColour(127, 32, 0)) << "segment 11 dark: -6 is not below -6";
  EXPECT_EQ(surface.GetPixel(14, 142), MakeColour(255, 128, 0)) << "segment 10 lit";
}
