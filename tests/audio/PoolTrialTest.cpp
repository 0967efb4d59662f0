// The render's trial of its thread counts: it warms up on all of them, times
// a stretch on all, on a few and alone, keeps to the fastest, asks less often
// while the answer stays the same and starts over when it changes.
#include <gtest/gtest.h>

#include <vector>

#include "audio/PoolTrial.h"

namespace {

// Runs the trial to its next choice, each way costing the given nanoseconds
// a block; returns the chosen stretch.
CPoolTrial::Stretch Choose(CPoolTrial& trial, int threads, int64_t* block, int64_t* now,
                           const std::vector<double>& perBlock) {
  int ways[CPoolTrial::kMaxWays];
  const int count = CPoolTrial::Ways(threads, ways);
  EXPECT_EQ(static_cast<size_t>(count), perBlock.size());
  for (int k = 0; k < count; ++k) {
    const CPoolTrial::Stretch tried = trial.Next(*block, *now, threads);
    EXPECT_EQ(tried.threads, ways[k]);
    EXPECT_EQ(tried.end - *block, CPoolTrial::kTrialBlocks);
    *now += static_cast<int64_t>((tried.end - *block) * perBlock[k]);
    *block = tried.end;
  }
  const CPoolTrial::Stretch chosen = trial.Next(*block, *now, threads);
  *block = chosen.end;
  *now += 1000;
  return chosen;
}

TEST(PoolTrial, TriesAllAFewAndOneThread) {
  int ways[CPoolTrial::kMaxWays];
  ASSERT_EQ(CPoolTrial::Ways(15, ways), 3);
  EXPECT_EQ(ways[0], 15);
  EXPECT_EQ(ways[1], CPoolTrial::kFewThreads);
  EXPECT_EQ(ways[2], 1);
  ASSERT_EQ(CPoolTrial::Ways(CPoolTrial::kFewThreads, ways), 2);
  EXPECT_EQ(ways[1], 1);
  ASSERT_EQ(CPoolTrial::Ways(1, ways), 1);
}

TEST(PoolTrial, KeepsToTheFastestWayAndAsksLessOftenWhileItHolds) {
  constexpr int kThreads = 15;
  CPoolTrial trial;
  trial.Reset();
  int64_t block = 0, now = 0;
  const CPoolTrial::Stretch warmUp = trial.Next(block, now, kThreads);
  EXPECT_EQ(warmUp.threads, kThreads);
  EXPECT_EQ(warmUp.end, CPoolTrial::kWarmUpBlocks);
  block = warmUp.end;
  struct Case {
    std::vector<double> perBlock;  // all, a few, alone
    int threads;
    int64_t length;
  };
  const Case cases[] = {
      {{1000, 2000, 3000}, kThreads, 2 * CPoolTrial::kChosenBlocks},  // agrees with the warm-up's way
      {{1000, 2000, 3000}, kThreads, 4 * CPoolTrial::kChosenBlocks},
      {{5000, 1500, 3000}, CPoolTrial::kFewThreads, CPoolTrial::kChosenBlocks},  // the machine got busy
      {{5000, 1500, 3000}, CPoolTrial::kFewThreads, 2 * CPoolTrial::kChosenBlocks},
      {{5000, 4000, 3000}, 1, CPoolTrial::kChosenBlocks},
      {{5000, 4000, 3000}, 1, 2 * CPoolTrial::kChosenBlocks},
      {{5000, 4000, 3000}, 1, 4 * CPoolTrial::kChosenBlocks},
      {{5000, 4000, 3000}, 1, 8 * CPoolTrial::kChosenBlocks},
      {{5000, 4000, 3000}, 1, CPoolTrial::kLongestBlocks},
      {{5000, 4000, 3000}, 1, CPoolTrial::kLongestBlocks},
      {{3000, 3000, 3000}, kThreads, CPoolTrial::kChosenBlocks},  // a tie goes to more threads
  };
  for (const Case& c : cases) {
    const int64_t start = block + 3 * CPoolTrial::kTrialBlocks;
    const CPoolTrial::Stretch chosen = Choose(trial, kThreads, &block, &now, c.perBlock);
    EXPECT_EQ(chosen.threads, c.threads) << "case " << (&c - cases);
    EXPECT_EQ(chosen.end - start, c.length) << "case " << (&c - cases);
  }
  trial.Reset();  // a new render warms up again
  EXPECT_EQ(trial.Next(block, now, kThreads).end - block, CPoolTrial::kWarmUpBlocks);
}

}  // namespace
