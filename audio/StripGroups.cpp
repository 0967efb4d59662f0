#include "audio/StripGroups.h"

#include <algorithm>

namespace {
constexpr int kSmoothing = 3;  // each block moves the estimate by 1/8 of the difference
// Added to every estimate, so that strips never measured still spread out.
constexpr int64_t kFloorNs = 100;
}  // namespace

void CStripGroups::Measure(int strip, int64_t nanoseconds) {
  if (strip < 0 || strip >= kMaxStrips) return;
  m_Cost[strip].ns += (nanoseconds - m_Cost[strip].ns) / (1 << kSmoothing);
}

bool CStripGroups::Stale(const bool* shares, int strips, int groups) const {
  if (m_Groups != std::clamp(groups, 1, kMaxStrips) || m_Count != strips || m_Blocks >= kPlanBlocks) return true;
  for (int j = 0; j < strips; ++j)
    if (shares[j] != m_Shares[j]) return true;
  return false;
}

// Longest first, each to the group that costs least so far.
void CStripGroups::Plan(const bool* shares, int strips, int groups) {
  strips = std::clamp(strips, 0, kMaxStrips);
  m_Groups = std::clamp(groups, 1, kMaxStrips);
  m_Count = strips;
  m_Blocks = 0;
  int64_t load[kMaxStrips] = {};
  int order[kMaxStrips];
  int own = 0;
  int group[kMaxStrips];
  for (int j = 0; j < strips; ++j) {
    m_Shares[j] = shares[j];
    if (shares[j]) {
      group[j] = 0;
      load[0] += m_Cost[j].ns + kFloorNs;
    } else {
      order[own++] = j;
    }
  }
  // Costliest first, equal costs in channel order. By insertion: this runs on
  // the mixing thread, where std::stable_sort may allocate its buffer.
  for (int k = 1; k < own; ++k) {
    const int j = order[k];
    int at = k;
    for (; at > 0 && m_Cost[order[at - 1]].ns < m_Cost[j].ns; --at) order[at] = order[at - 1];
    order[at] = j;
  }
  for (int k = 0; k < own; ++k) {
    const int j = order[k];
    const int g = static_cast<int>(std::min_element(load, load + m_Groups) - load);
    group[j] = g;
    load[g] += m_Cost[j].ns + kFloorNs;
  }
  std::fill(m_Size, m_Size + kMaxStrips, 0);
  for (int j = 0; j < strips; ++j) m_Strips[group[j]][m_Size[group[j]]++] = j;
}
