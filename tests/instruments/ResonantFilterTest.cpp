#include "instruments/ResonantFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "instruments/FilterBatch.h"

namespace {

std::vector<int> Filtered(const std::vector<int>& in, int resonance, int cutoff) {
  ResonantFilterState state;
  std::vector<int> out;
  for (int x : in) out.push_back(ResonantLowPass(state, x, resonance, cutoff));
  return out;
}

std::vector<int> Alternating(int n, int level) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = (i & 1) ? -level : level;
  return v;
}

int PeakAfter(const std::vector<int>& v, int from) {
  int peak = 0;
  for (size_t i = from; i < v.size(); ++i) peak = std::max(peak, std::abs(v[i]));
  return peak;
}

TEST(ResonantFilter, FeedbackFromCutoffAndResonance) {
  struct Case {
    int resonance, cutoff, feedback;
  } cases[] = {{0, 16384, 0}, {0, 32768, 0}, {128, 16384, 384}, {256, 0, 512},
               {100, 0, 200}, {256, 32760, 512}, {10, 40000, 512}};
  for (const Case& c : cases) {
    EXPECT_EQ(ResonantFeedback(c.resonance, c.cutoff), c.feedback)
        << c.resonance << " " << c.cutoff;
  }
}

TEST(ResonantFilter, TwoStagesAtQuarterScaleWithFeedbackFromTheirDifference) {
  // Worked by hand from the update rules: the first stage moves by
  // (((b0 - b1) x fb >> 8) + in / 4 - b0) x c >> 15, the second follows it,
  // and the output is four times the second.
  struct Case {
    int resonance;
    int out1, out2;
  } cases[] = {{0, 5000, 10000}, {128, 5000, 11872}};
  for (const Case& c : cases) {
    ResonantFilterState state;
    EXPECT_EQ(ResonantLowPass(state, 20000, c.resonance, 16384), c.out1) << c.resonance;
    EXPECT_EQ(state.b0, 2500);
    EXPECT_EQ(state.b1, 1250);
    EXPECT_EQ(ResonantLowPass(state, 20000, c.resonance, 16384), c.out2) << c.resonance;
  }
}

TEST(ResonantFilter, CutoffsAtOrAboveTheTopBehaveAsTheTop) {
  std::vector<int> in = Alternating(200, 20000);
  for (int i = 0; i < 200; i += 7) in[i] = 5000;
  std::vector<int> top = Filtered(in, 100, FILTER_MAX_CUTOFF);
  EXPECT_EQ(Filtered(in, 100, 32768), top);
  EXPECT_EQ(Filtered(in, 100, 1 << 20), top);
}

TEST(ResonantFilter, PassesSteadyLevelsAndDampsHighFrequencies) {
  std::vector<int> dc(2000, 10000);
  // The truncating shifts leave a small dead band short of the input.
  EXPECT_NEAR(Filtered(dc, 0, 4000).back(), 10000, 80);
  EXPECT_NEAR(Filtered(std::vector<int>(2000, -10000), 0, 4000).back(), -10000, 80);

  std::vector<int> nyquist = Alternating(2000, 20000);
  int open = PeakAfter(Filtered(nyquist, 0, FILTER_MAX_CUTOFF), 1000);
  int closed = PeakAfter(Filtered(nyquist, 0, 500), 1000);
  EXPECT_GT(open, 10000);
  EXPECT_LT(closed, 200);
}

TEST(ResonantFilter, RunawayResonanceStaysBounded) {
  std::vector<int> loud(100000);
  for (int i = 0; i < 100000; ++i) loud[i] = ((i / 50) & 1) ? 32767 * 3 : -32767 * 3;
  for (int cutoff : {0, 8000, 32760}) {
    std::vector<int> out = Filtered(loud, 256, cutoff);
    EXPECT_LE(PeakAfter(out, 0), 32768 * 4) << cutoff;
  }
}

TEST(ResonantFilter, ResetClearsTheState) {
  ResonantFilterState state;
  for (int i = 0; i < 100; ++i) ResonantLowPass(state, 30000, 200, 20000);
  state.Reset();
  EXPECT_EQ(state.b0, 0);
  EXPECT_EQ(state.b1, 0);
  EXPECT_EQ(ResonantLowPass(state, 0, 200, 20000), 0);
}

}  // namespace

namespace {

// Filters run side by side must give each one exactly what it gives alone:
// any number of lanes, cutoffs that move (the wah can push them below 0),
// and resonance heavy enough to run away into the accumulators' limits.
TEST(ResonantFilter, LanesMatchOneFilterAtATime) {
  constexpr int kSamples = 700;
  for (int count = 1; count <= 8; ++count) {
    std::vector<std::vector<int>> x(count), cutoff(count), feedback(count), expected(count);
    std::vector<ResonantFilterState> states(count), alone(count);
    for (int v = 0; v < count; ++v) {
      const int resonance = (v * 53) % 257;
      for (int i = 0; i < kSamples; ++i) {
        const int c = std::min(((i * (v + 3) * 97) % 36000) - 2000, FILTER_MAX_CUTOFF);
        x[v].push_back(((i * 7919 + v * 104729) % 196000) - 98000);  // two oscillators and noise
        cutoff[v].push_back(c);
        feedback[v].push_back(ResonantFeedback(resonance, c));
        expected[v].push_back(ResonantLowPassStep(alone[v], x[v][i], c, feedback[v][i]));
      }
    }
    std::vector<ResonantFilterLane> lanes;
    for (int v = 0; v < count; ++v) lanes.push_back({&states[v], x[v].data(), cutoff[v].data(), feedback[v].data()});
    ResonantLowPassLanes(lanes.data(), count, kSamples);
    for (int v = 0; v < count; ++v) {
      EXPECT_EQ(x[v], expected[v]) << count << " lanes, lane " << v;
      EXPECT_EQ(states[v].b0, alone[v].b0);
      EXPECT_EQ(states[v].b1, alone[v].b1);
    }
  }
}

}  // namespace

namespace {

// The batch of a mix block runs its lanes in vectors where it can (eight
// to a 512-bit vector, four to a 256-bit chain, a few in plain registers
// beside one): every lane must still come out as it does alone, for any
// number of lanes (whole vectors and the rest, idle lanes topping up the
// last), steady lanes and moving ones, and blocks of every length the
// engine uses.
TEST(ResonantFilter, BatchMatchesOneFilterAtATime) {
  const int counts[] = {1, 4, 5, 6, 7, 13, 16, 23, 32, 38, 40, 96};
  const int lengths[] = {90, 178, 256};
  for (int count : counts) {
    for (int n : lengths) {
      std::vector<std::vector<int>> x(count), cutoff(count), feedback(count), expected(count);
      std::vector<ResonantFilterState> states(count), alone(count);
      CFilterBatch batch;
      batch.Reset(n);
      for (int v = 0; v < count; ++v) {
        const bool steady = v % 3 != 0 || count == 16 || count == 5;
        const int resonance = (v * 37) % 257;
        for (int i = 0; i < n; ++i) {
          const int c = steady ? 1000 + 300 * v : std::min(((i * (v + 3) * 97) % 36000) - 2000, FILTER_MAX_CUTOFF);
          x[v].push_back(((i * 7919 + v * 104729) % 196000) - 98000);
          cutoff[v].push_back(c);
          feedback[v].push_back(ResonantFeedback(resonance, c));
          expected[v].push_back(ResonantLowPassStep(alone[v], x[v][i], c, feedback[v][i]));
        }
        ASSERT_TRUE(batch.Add(v % CFilterBatch::kSlots,
                              {&states[v], x[v].data(), cutoff[v].data(), feedback[v].data(), steady}, n));
      }
      batch.Run();
      for (int v = 0; v < count; ++v) {
        EXPECT_EQ(x[v], expected[v]) << count << " lanes of " << n << ", lane " << v;
        EXPECT_EQ(states[v].b1, alone[v].b1);
      }
    }
  }
}

}  // namespace
