#include "app/FrameRateMeter.h"

#include <gtest/gtest.h>

TEST(FrameRateMeter, ZeroForTheFirstSixteenFramesThenSixteenOverTheSpan) {
  CFrameRateMeter meter;
  uint32_t now = 0xFFFFFF00u;  // the tick count wraps inside the run
  for (int frame = 0; frame < 16; ++frame, now += 50) EXPECT_EQ(meter.Feed(now), 0u) << frame;
  EXPECT_EQ(meter.Feed(now), 20u);  // 16 frames in 800 ms
  now += 50;
  for (int frame = 0; frame < 100; ++frame, now += 50) EXPECT_EQ(meter.Feed(now), 20u);
  // Slow frames pull the rate down: a 16-frame span of 3200 ms.
  for (int frame = 0; frame < 16; ++frame, now += 200) meter.Feed(now);
  EXPECT_EQ(meter.Feed(now), 5u);
}

TEST(FrameRateMeter, SixteenFramesInOneMillisecondReport999) {
  struct Case {
    uint32_t step;
    uint32_t rate;
  };
  const Case cases[] = {{0, 999}, {1, 1000}, {3, 333}, {1001, 0}};  // 16000 / 16016 rounds down
  for (const Case& c : cases) {
    CFrameRateMeter meter;
    uint32_t now = 1000;
    for (int frame = 0; frame < 16; ++frame, now += c.step) meter.Feed(now);
    EXPECT_EQ(meter.Feed(now), c.rate) << c.step;
    EXPECT_EQ(meter.Rate(), c.rate);
  }
}
