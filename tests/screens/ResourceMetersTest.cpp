// How the resources meters read the render time and the memory load.
#include "screens/ResourceMeters.h"

#include <gtest/gtest.h>

TEST(ResourceMeters, ReadingsMapOntoPercentAndSegments) {
  struct Case {
    double renderMs;
    int percent, segments;
  };
  for (const Case& c : {Case{0.0, 0, 0}, Case{0.5, 25, 3}, Case{1.0, 50, 6}, Case{2.0, 100, 13}, Case{5.0, 100, 13}}) {
    EXPECT_EQ(CpuPercent(c.renderMs), c.percent) << c.renderMs;
    EXPECT_EQ(CpuSegments(c.renderMs), c.segments) << c.renderMs;
  }
  EXPECT_EQ(MemorySegments(100), 12) << "(int)(100 x 0.12987) = 12";
  EXPECT_EQ(MemorySegments(0), 0);
}
