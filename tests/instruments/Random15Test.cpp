/*
 * Checks that a seed fixes the sequence, whether drawn singly or in bulk, and that values spread
 * evenly over 0 to 32767.
 */
#include "instruments/Random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Random15, SeededValuesRepeatFillMatchesNextAndCoverFifteenBits) {
  CRandom15 random(42);
  std::vector<int> drawn(20000);
  for (int& v : drawn) v = random.Next();
  random.Seed(42);
  std::vector<int> filled(20000);
  random.Fill(filled.data(), 20000);
  EXPECT_EQ(filled, drawn);

  int low = 32767, high = 0;
  double sum = 0.0;
  int bins[8] = {};
  for (int v : drawn) {
    ASSERT_TRUE(v >= 0 && v <= 32767) << v;
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    // The top three of fifteen bits pick the bin: 5000 >> 12 is 1. An even spread gives 20000 / 8
    // = 2500 per bin.
    ++bins[v >> 12];
  }
  EXPECT_LT(low, 100);
  EXPECT_GT(high, 32667);
  EXPECT_NEAR(sum / drawn.size(), 16383.5, 300.0);
  for (int count : bins) EXPECT_NEAR(count, 2500, 250);

  CRandom15 other(43);
  EXPECT_NE(other.Next(), drawn[0]);
}
