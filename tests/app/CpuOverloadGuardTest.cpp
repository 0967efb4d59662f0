/*
 * Runs a table of playing state, frame rate and mixing time through the overload check.
 */
#include "app/CpuOverloadGuard.h"

#include <gtest/gtest.h>

TEST(CpuOverloadGuard, StopsOnlyWhenPlayingSlowFramesAndSlowMixingMeet) {
  struct Case {
    bool running;
    uint32_t frameRate;
    double mixMs;
    bool overloaded;
  };
  // Rows sit on both sides of each limit: rate 5 trips, 6 does not; 2.01 ms trips, 2.0 does not.
  const Case cases[] = {
      {true, 5, 2.01, true},   {true, 0, 3.0, true},  // 0: fewer than 16 frames counted
      {true, 5, 2.0, false},   {true, 6, 9.0, false}, {false, 1, 9.0, false},
      {true, 20, 0.5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCpuOverloaded(c.running, c.frameRate, c.mixMs), c.overloaded)
        << c.running << " " << c.frameRate << " " << c.mixMs;
}
