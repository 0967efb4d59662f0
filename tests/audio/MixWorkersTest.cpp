// The pool that renders strips side by side: every item of every job runs
// exactly once and has finished when Run returns, whatever the number of
// threads and items, over many jobs in a row (as blocks come).
#include "audio/MixWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct Tally {
  std::vector<std::atomic<int>> runs;
  explicit Tally(int items) : runs(items) {}
  static void Count(void* context, int item) { static_cast<Tally*>(context)->runs[item].fetch_add(1); }
};

TEST(MixWorkers, EveryItemOnceAndDoneWhenRunReturns) {
  const int threads[] = {1, 2, 5, CMixWorkers::kMaxThreads};
  const int items[] = {1, 3, 17, 100};
  for (int count : threads) {
    CMixWorkers pool;
    ASSERT_TRUE(pool.Start(count));
    EXPECT_EQ(pool.Threads(), count);
    for (int n : items) {
      Tally tally(n);
      for (int job = 1; job <= 300; ++job) {
        pool.Run(&Tally::Count, &tally, n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(tally.runs[i].load(), job) << count << " threads, item " << i;
      }
    }
    pool.Stop();
    EXPECT_EQ(pool.Threads(), 1);
  }
}

}  // namespace
