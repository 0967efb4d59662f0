#include "audio/PoolTrial.h"

#include <algorithm>

CPoolTrial::Stretch CPoolTrial::Next(int64_t block, int64_t nanoseconds) {
  const int64_t blocks = block - m_StartBlock;
  const double perBlock = blocks > 0 ? static_cast<double>(nanoseconds - m_StartNs) / static_cast<double>(blocks) : 0;
  int64_t length = kTrialBlocks;
  switch (m_Phase) {
    case kNone:
      m_Phase = kWarmUp;
      m_Helpers = true;
      m_LastChoice = true;
      m_ChosenBlocks = kChosenBlocks;
      length = kWarmUpBlocks;
      break;
    case kWarmUp:
    case kChosen:
      m_Phase = kWithHelpers;
      m_Helpers = true;
      break;
    case kWithHelpers:
      m_WithHelpersNs = perBlock;
      m_Phase = kAlone;
      m_Helpers = false;
      break;
    case kAlone: {
      m_AloneNs = perBlock;
      const bool helpers = m_WithHelpersNs <= m_AloneNs;
      // The same answer again: the machine is steady, so ask less often.
      m_ChosenBlocks = helpers == m_LastChoice ? std::min(2 * m_ChosenBlocks, kLongestBlocks) : kChosenBlocks;
      m_LastChoice = helpers;
      m_Phase = kChosen;
      m_Helpers = helpers;
      length = m_ChosenBlocks;
      break;
    }
  }
  m_StartBlock = block;
  m_StartNs = nanoseconds;
  return {m_Helpers, block + length};
}
