/*
 * Checks the LFO's wave tables and the way Tick walks through them. A table is built for a shape
 * and polarity, and square and ramp tables are smoothed as well. The phase holds a table index
 * above 15 fraction bits, so 1 << 15 moves on by one entry; Tick reads at the phase, advances it
 * by the increment and counts completed cycles. Some tests write phase or increment directly to
 * reach exact positions.
 */
#include "instruments/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

constexpr int RATE = 44100;

std::vector<int> RawSquare(int n, int low) {
  std::vector<int> t(n);
  // Both bounds are exclusive: for 1024 entries the high part runs from index 257 to 767.
  for (int i = 0; i < n; ++i) t[i] = (n / 4 < i && i < n - n / 4) ? 32767 : low;
  return t;
}

std::vector<int> TableOf(const CLfo& lfo) {
  return std::vector<int>(lfo.Table(), lfo.Table() + lfo.TableLength());
}

TEST(LfoTable, SineValuesAtTheirIndexes) {
  CLfo bipolar(RATE, 128, LFO_SINE, false);
  EXPECT_EQ(bipolar.Value(0), 0);
  EXPECT_EQ(bipolar.Value(32), 32767);
  EXPECT_EQ(bipolar.Value(96), -32767);

  CLfo unipolar(RATE, 1024, LFO_SINE, true);
  // Unipolar values are halved and shifted up: the centre is 16384 and the bottom 1.
  EXPECT_EQ(unipolar.Value(0), 16384);
  EXPECT_EQ(unipolar.Value(256), 32767);
  EXPECT_EQ(unipolar.Value(768), 1);
}

TEST(LfoTable, SquareIsTheRawEdgeSmoothedFromZero) {
  struct Case {
    bool unipolar;
    int low;
  } cases[] = {{true, 0}, {false, -32767}};
  for (const Case& c : cases) {
    CLfo lfo(RATE, 1024, LFO_SQUARE, c.unipolar);
    std::vector<int> expected = RawSquare(1024, c.low);
    // The expected table goes through the same smoothing function, so this checks the raw shape
    // under it, not the filter itself.
    SmoothLfoTable(expected.data(), 1024);
    EXPECT_EQ(TableOf(lfo), expected) << "unipolar " << c.unipolar;
    EXPECT_EQ(lfo.Value(0), 0);
  }
  // The raw edges sit after index 256 and at 768.
  std::vector<int> raw = RawSquare(1024, 0);
  EXPECT_EQ(raw[256], 0);
  EXPECT_EQ(raw[257], 32767);
  EXPECT_EQ(raw[767], 32767);
  EXPECT_EQ(raw[768], 0);
}

TEST(LfoTable, SmoothingSettlesAtItsZeroFrequencyGain) {
  std::vector<int> t(2000, 10000);
  SmoothLfoTable(t.data(), 2000);
  EXPECT_EQ(t[0], 0);
  EXPECT_NEAR(t[1999], 9996, 1);
  // A full-scale step never leaves the 16-bit range.
  std::vector<int> step(64, -32767);
  for (int i = 32; i < 64; ++i) step[i] = 32767;
  SmoothLfoTable(step.data(), 64);
  for (int v : step) EXPECT_TRUE(v >= -32768 && v <= 32767);
}

TEST(LfoTable, RampFallsFromFullScale) {
  CLfo unipolar(RATE, 1024, LFO_RAMP, true);
  CLfo bipolar(RATE, 1024, LFO_RAMP, false);
  // The smoothing starts the table from 0 and then follows the falling ramp.
  EXPECT_EQ(unipolar.Value(0), 0);
  EXPECT_GT(unipolar.Value(100), unipolar.Value(900));
  EXPECT_GT(bipolar.Value(100), 20000);
  EXPECT_LT(bipolar.Value(1000), -30000);
  EXPECT_GT(unipolar.Value(1000), 0);
}

TEST(LfoTick, IncrementAndCycles) {
  CLfo lfo(RATE, 1024, LFO_SINE, true);
  lfo.SetFrequency(5.0);
  // 33554432 * 5 / 44100 is 3804.36, truncated to 3804.
  EXPECT_EQ(lfo.m_Increment, static_cast<int>((1024 << 15) * 5.0 / RATE));

  // One cycle every 1024 ticks exactly: index follows the tick count.
  lfo.m_Increment = 1 << 15;
  for (int i = 0; i < 3 * 1024; ++i) ASSERT_EQ(lfo.Tick(), lfo.Table()[i % 1024]);
  EXPECT_EQ(lfo.m_Cycles, 3);
  EXPECT_EQ(lfo.m_Phase, 0);

  std::vector<int> filled(2048);
  lfo.Fill(filled.data(), 2048);
  EXPECT_EQ(lfo.m_Cycles, 3);  // Fill does not count
  // Filling starts at phase 0 and wraps at 1024, so entry 1030 is table index 6.
  EXPECT_EQ(filled[1030], lfo.Table()[6]);
}

TEST(LfoTick, FrequencyIsKeptBelowHalfTheRate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 22050 Hz works out to exactly this increment, 16777216, so even that case has to come out
  // lower. NaN is treated like 0 Hz.
  const int half = (1024 << 15) / 2;
  struct Case {
    double hz;
    bool zero;
  } cases[] = {{nan, true}, {-3.0, true}, {0.0, true}, {22050.0, false}, {1e12, false}};
  for (const Case& c : cases) {
    CLfo lfo(RATE, 1024, LFO_SINE, true);
    lfo.SetFrequency(c.hz);
    if (c.zero) {
      EXPECT_EQ(lfo.m_Increment, 0) << c.hz;
    } else {
      EXPECT_GT(lfo.m_Increment, 0) << c.hz;
      EXPECT_LT(lfo.m_Increment, half) << c.hz;
    }
  }
}

TEST(LfoTick, PhaseWrittenOutsideTheTableWraps) {
  CLfo lfo(RATE, 1024, LFO_SINE, true);
  lfo.m_Phase = (1024 << 15) + (5 << 15);
  // Index 1029 wraps to 5, and index -1 below wraps to 1023.
  EXPECT_EQ(lfo.Tick(), lfo.Table()[5]);
  lfo.m_Phase = -(1 << 15);
  EXPECT_EQ(lfo.Tick(), lfo.Table()[1023]);
}

TEST(LfoTick, InterpolationBlendsNeighbours) {
  CLfo lfo(RATE, 128, LFO_SINE, false);
  lfo.SetInterpolate(true);
  lfo.m_Phase = (127 << 15) + (1 << 14);  // halfway from the last entry back to the first
  int last = lfo.Table()[127];
  EXPECT_EQ(lfo.Tick(), (last * 16384 + lfo.Table()[0] * 16384) >> 15);
  // 8192 of 32768 is a quarter of the way from entry 10 to entry 11, so the weights are 3/4 and
  // 1/4.
  lfo.m_Phase = (10 << 15) + 8192;
  int expected = (lfo.Table()[10] * (32768 - 8192) + lfo.Table()[11] * 8192) >> 15;
  EXPECT_EQ(lfo.Tick(), expected);
}

TEST(LfoRandom, HoldsA15BitValueForHalfACycle) {
  for (bool unipolar : {true, false}) {
    CLfo lfo(RATE, 1024, LFO_RANDOM, unipolar);
    lfo.m_Increment = 1 << 15;
    std::vector<int> out(4 * 1024);
    for (int& v : out) v = lfo.Tick();
    std::set<int> distinct;
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(out[i] >= 0 && out[i] <= 32767);
      distinct.insert(out[i]);
      int index = static_cast<int>(i % 1024);
      // Changes happen only at the square's edges (after 256 and at 768).
      if (i > 0 && index != 257 && index != 768) {
        ASSERT_EQ(out[i], out[i - 1]) << i;
      }
    }
    // Four cycles have eight changes and so nine held values; asking for 6 leaves room for random
    // repeats.
    EXPECT_GE(distinct.size(), 6u);
  }
}

}  // namespace
