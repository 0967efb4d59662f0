// The pool that renders strips side by side: every item of every job runs
// exactly once and has finished when Run returns, whatever the number of
// threads and items, over many jobs in a row (as blocks come).
#include "audio/MixWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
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

// A posted job runs on the helpers alone, one item each when there are as
// many items as helpers (each may wait for the others), while the caller goes
// on; End waits for it.
TEST(MixWorkers, APostedJobRunsOnTheHelpersWhileTheCallerGoesOn) {
  struct Rendezvous {
    std::thread::id caller;
    std::atomic<int> arrived{0};
    std::atomic<bool> released{false};
    std::atomic<int> onCaller{0};
    static void Meet(void* context, int) {
      auto* self = static_cast<Rendezvous*>(context);
      if (std::this_thread::get_id() == self->caller) self->onCaller.fetch_add(1);
      self->arrived.fetch_add(1);
      for (int step = 0; !self->released.load(); ++step) CMixWorkers::Backoff(step);
    }
  };
  for (int count : {2, 5}) {
    CMixWorkers pool;
    ASSERT_TRUE(pool.Start(count));
    for (int job = 0; job < 20; ++job) {
      Rendezvous meeting;
      meeting.caller = std::this_thread::get_id();
      pool.Post(&Rendezvous::Meet, &meeting, count - 1);
      for (int step = 0; meeting.arrived.load() < count - 1; ++step) CMixWorkers::Backoff(step);
      meeting.released = true;
      pool.End();
      EXPECT_EQ(meeting.onCaller.load(), 0);
    }
    Tally tally(7);
    pool.Run(&Tally::Count, &tally, 7);  // an ordinary job after posted ones
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tally.runs[i].load(), 1);
  }
}

// A posted job with fewer items than helpers, the helpers asleep: only as
// many are woken as there are items, and whichever they are, every item runs.
TEST(MixWorkers, APostedJobWithFewItemsRunsWhicheverHelpersWake) {
  CMixWorkers pool;
  ASSERT_TRUE(pool.Start(CMixWorkers::kMaxThreads));
  const int helpers = CMixWorkers::kMaxThreads - 1;
  for (int round = 0; round < 4; ++round) {
    for (int items = 1; items < helpers; ++items) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the helpers go to sleep
      Tally tally(items);
      pool.Post(&Tally::Count, &tally, items);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      bool done = false;
      while (!done && std::chrono::steady_clock::now() < until) {
        done = true;
        for (int i = 0; i < items; ++i) done = done && tally.runs[i].load() == 1;
        if (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      // A job left unfinished would keep End waiting: stop the pool instead.
      ASSERT_TRUE(done) << items << " items: one never ran";
      pool.End();
    }
  }
}

}  // namespace
