// The render's trial of its helper threads: it warms up with them, times a
// stretch with and one without, keeps to the faster way, asks less often
// while the answer stays the same and starts over when it changes.
#include <gtest/gtest.h>

#include "audio/PoolTrial.h"

namespace {

// Runs the trial to its next choice, each stretch costing the given
// nanoseconds a block; returns the chosen stretch.
CPoolTrial::Stretch Choose(CPoolTrial& trial, int64_t* block, int64_t* now, double withNs, double aloneNs) {
  CPoolTrial::Stretch with = trial.Next(*block, *now);
  EXPECT_TRUE(with.helpers);
  *now += static_cast<int64_t>((with.end - *block) * withNs);
  *block = with.end;
  CPoolTrial::Stretch alone = trial.Next(*block, *now);
  EXPECT_FALSE(alone.helpers);
  EXPECT_EQ(alone.end - *block, CPoolTrial::kTrialBlocks);
  *now += static_cast<int64_t>((alone.end - *block) * aloneNs);
  *block = alone.end;
  CPoolTrial::Stretch chosen = trial.Next(*block, *now);
  *block = chosen.end;
  *now += 1000;
  return chosen;
}

TEST(PoolTrial, KeepsToTheFasterWayAndAsksLessOftenWhileItHolds) {
  CPoolTrial trial;
  trial.Reset();
  int64_t block = 0, now = 0;
  const CPoolTrial::Stretch warmUp = trial.Next(block, now);
  EXPECT_TRUE(warmUp.helpers);
  EXPECT_EQ(warmUp.end, CPoolTrial::kWarmUpBlocks);
  block = warmUp.end;
  struct Case {
    double withNs, aloneNs;
    bool helpers;
    int64_t length;
  };
  const Case cases[] = {
      {1000, 3000, true, 2 * CPoolTrial::kChosenBlocks},  // the first answer agrees with the start's
      {1000, 3000, true, 4 * CPoolTrial::kChosenBlocks},
      {5000, 3000, false, CPoolTrial::kChosenBlocks},      // the machine got busy: alone, asked again soon
      {5000, 3000, false, 2 * CPoolTrial::kChosenBlocks},
      {5000, 3000, false, 4 * CPoolTrial::kChosenBlocks},
      {5000, 3000, false, 8 * CPoolTrial::kChosenBlocks},
      {5000, 3000, false, CPoolTrial::kLongestBlocks},
      {5000, 3000, false, CPoolTrial::kLongestBlocks},
      {3000, 3000, true, CPoolTrial::kChosenBlocks},       // a tie goes to the helpers
  };
  for (const Case& c : cases) {
    const int64_t start = block + 2 * CPoolTrial::kTrialBlocks;
    const CPoolTrial::Stretch chosen = Choose(trial, &block, &now, c.withNs, c.aloneNs);
    EXPECT_EQ(chosen.helpers, c.helpers) << c.withNs << " against " << c.aloneNs;
    EXPECT_EQ(chosen.end - start, c.length) << c.withNs << " against " << c.aloneNs;
  }
  trial.Reset();  // a new render warms up again
  EXPECT_EQ(trial.Next(block, now).end - block, CPoolTrial::kWarmUpBlocks);
}

}  // namespace
