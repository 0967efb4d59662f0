#include "instruments/FilterBatch.h"

#include <algorithm>

void CFilterBatch::Reset(int samples) {
  std::fill(m_Used, m_Used + kSlots, 0);
  m_Count = 0;
  m_Samples = samples;
}

bool CFilterBatch::Add(int slot, const ResonantFilterLane& lane, int samples) {
  if (slot < 0 || slot >= kSlots || m_Used[slot] >= kRoom || samples != m_Samples) return false;
  m_Added[slot][m_Used[slot]++] = lane;
  return true;
}

void CFilterBatch::Gather() {
  m_Count = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    for (int k = 0; k < m_Used[slot]; ++k) m_Lanes[m_Count++] = m_Added[slot][k];
}

void CFilterBatch::RunGroup(int group) {
  const int first = group * kGroupLanes;
  if (first < 0 || first >= m_Count) return;
  ResonantLowPassLanes(m_Lanes + first, std::min(kGroupLanes, m_Count - first), m_Samples);
}

void CFilterBatch::Run() {
  Gather();
  for (int group = 0; group < Groups(); ++group) RunGroup(group);
}
