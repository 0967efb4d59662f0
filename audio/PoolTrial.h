#pragma once
#include <cstdint>

// Which way an offline render goes faster on the machine as it is now: with
// the pool's helpers, or on the mixing thread alone. Stretches of blocks are
// timed each way in turn, then the faster way runs for a long stretch, and
// the trial is made again, since other programs load the machine unevenly;
// a way that keeps winning runs for longer stretches. Either way gives the
// same samples, so the choice only moves the time.
class CPoolTrial {
public:
  static constexpr int64_t kWarmUpBlocks = 64;    // the caches fill and the strips' costs settle
  static constexpr int64_t kTrialBlocks = 512;    // about as long as the scheduler's slices
  static constexpr int64_t kChosenBlocks = 4096;  // the shortest stretch the faster way runs
  static constexpr int64_t kLongestBlocks = 32768;

  struct Stretch {
    bool helpers;  // whether the pool's helpers render
    int64_t end;   // the block before which the next stretch starts
  };
  // A render starts.
  void Reset() { m_Phase = kNone; }
  // At the end of a stretch (or the first block): the next one, from block
  // `block` at `nanoseconds` on a steady clock.
  Stretch Next(int64_t block, int64_t nanoseconds);

private:
  enum Phase { kNone, kWarmUp, kWithHelpers, kAlone, kChosen };
  Phase m_Phase = kNone;
  int64_t m_StartBlock = 0, m_StartNs = 0;
  double m_WithHelpersNs = 0, m_AloneNs = 0;  // per block, in the last trial
  bool m_Helpers = true;
  bool m_LastChoice = true;
  int64_t m_ChosenBlocks = kChosenBlocks;
};
