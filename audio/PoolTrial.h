#pragma once
#include <cstdint>

// How many threads an offline render goes fastest on, on the machine as it
// is now: all the pool's, a few, or the mixing thread alone. Stretches of
// blocks are timed each way in turn, then the fastest way runs for a long
// stretch, and the trial is made again, since other programs load the
// machine unevenly; a way that keeps winning runs for longer stretches.
// Every way gives the same samples, so the choice only moves the time.
class CPoolTrial {
public:
  static constexpr int kFewThreads = 4;
  static constexpr int kMaxWays = 3;
  static constexpr int64_t kWarmUpBlocks = 64;    // the caches fill and the strips' costs settle
  static constexpr int64_t kTrialBlocks = 512;    // about as long as the scheduler's slices
  static constexpr int64_t kChosenBlocks = 4096;  // the shortest stretch the fastest way runs
  static constexpr int64_t kLongestBlocks = 32768;

  struct Stretch {
    int threads;  // the mixing thread's included
    int64_t end;  // the block before which the next stretch starts
  };
  // A render starts.
  void Reset() { m_Phase = kNone; }
  // At the end of a stretch (or the first block): the next one, from block
  // `block` at `nanoseconds` on a steady clock, for a pool of `threads`.
  Stretch Next(int64_t block, int64_t nanoseconds, int threads);
  // The thread counts tried for a pool of `threads`, most first; returns how many.
  static int Ways(int threads, int* ways);

private:
  enum Phase { kNone, kWarmUp, kTrying, kChosen };
  Phase m_Phase = kNone;
  int64_t m_StartBlock = 0, m_StartNs = 0;
  int m_Trying = 0;                // the way being timed
  double m_PerBlock[kMaxWays] = {};  // nanoseconds a block each way, in the last trial
  int m_Threads = 1;
  int m_LastChoice = 0;
  int64_t m_ChosenBlocks = kChosenBlocks;
};
