/*
 * Steps a state machine one stretch per call: warm-up, one trial per thread count, then a long run
 * of the fastest. Each call first times the stretch just ended, from the block and clock saved by
 * the call before. So calls must come at stretch ends, with the same pool size throughout a trial.
 */
#include "audio/PoolTrial.h"

#include <algorithm>

int CPoolTrial::Ways(int threads, int* ways) {
  int count = 0;
  ways[count++] = std::max(threads, 1);
  // No count is listed twice: a pool of 8 gives 8, 4, 1, and one of 4 gives 4, 1.
  if (threads > kFewThreads) ways[count++] = kFewThreads;
  if (threads > 1) ways[count++] = 1;
  return count;
}

CPoolTrial::Stretch CPoolTrial::Next(int64_t block, int64_t nanoseconds, int threads) {
  const int64_t blocks = block - m_StartBlock;
  const double perBlock = blocks > 0 ? static_cast<double>(nanoseconds - m_StartNs) / static_cast<double>(blocks) : 0;
  int ways[kMaxWays];
  const int count = Ways(threads, ways);
  int64_t length = kTrialBlocks;
  switch (m_Phase) {
    case kNone:
      m_Phase = kWarmUp;
      m_Threads = m_LastChoice = ways[0];
      m_ChosenBlocks = kChosenBlocks;
      length = kWarmUpBlocks;
      break;
    case kWarmUp:
    case kChosen:
      m_Phase = kTrying;
      m_Trying = 0;
      m_Threads = ways[0];
      break;
    case kTrying: {
      m_PerBlock[std::min(m_Trying, kMaxWays - 1)] = perBlock;
      if (++m_Trying < count) {
        m_Threads = ways[m_Trying];
        break;
      }
      // The fastest; a tie goes to more threads.
      int best = 0;
      for (int k = 1; k < count; ++k)
        if (m_PerBlock[k] < m_PerBlock[best]) best = k;
      // The same answer again: the machine is steady, so ask less often.
      m_ChosenBlocks = ways[best] == m_LastChoice ? std::min(2 * m_ChosenBlocks, kLongestBlocks) : kChosenBlocks;
      m_LastChoice = m_Threads = ways[best];
      m_Phase = kChosen;
      // Repeated wins give 8192, 16384, then 32768 blocks; a new winner drops back to 4096.
      length = m_ChosenBlocks;
      break;
    }
  }
  m_StartBlock = block;
  m_StartNs = nanoseconds;
  return {m_Threads, block + length};
}
