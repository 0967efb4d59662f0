#pragma once
#include "instruments/ResonantFilter.h"

// The voice filters of every instrument of a mix block, gathered to run in
// lockstep: a one-voice synthesizer's filter is a single chain that waits on
// itself every sample, and sixteen of them side by side keep the processor
// busy. Each instrument adds its lanes in its own slot (so instruments can
// add from several threads at once), the lanes are gathered in slot order
// and run in groups, which may run on different threads. Fixed size: nothing
// is allocated.
class CFilterBatch {
public:
  static constexpr int kSlots = 16;     // instruments
  static constexpr int kRoom = 8;       // lanes each may add
  static constexpr int kGroupLanes = 6; // lanes one group runs in lockstep

  // Empties every slot; every lane of the block runs `samples` samples.
  void Reset(int samples);
  // False when the slot is full, outside the table, or the length is not the
  // block's: the instrument then runs that filter itself.
  bool Add(int slot, const ResonantFilterLane& lane, int samples);
  // Lists the lanes of all slots; then the groups can run, in any order.
  void Gather();
  int Groups() const { return (m_Count + kGroupLanes - 1) / kGroupLanes; }
  void RunGroup(int group);
  // Gather and every group on this thread.
  void Run();

private:
  ResonantFilterLane m_Added[kSlots][kRoom] = {};
  int m_Used[kSlots] = {};
  ResonantFilterLane m_Lanes[kSlots * kRoom] = {};
  int m_Count = 0;
  int m_Samples = 0;
};
