#pragma once
#include "instruments/ResonantFilter.h"

// The voice filters of every instrument of a mix block, gathered to run in
// lockstep: a one-voice synthesizer's filter is a single chain that waits on
// itself every sample, and sixteen of them side by side keep the processor
// busy. Each instrument adds its lanes in its own slot (so instruments can
// add from several threads at once), then all run at once: eight to a
// 512-bit vector and four vectors side by side where the processor has them,
// else in lockstep in plain registers. Fixed size: nothing is allocated.
class CFilterBatch {
public:
  static constexpr int kSlots = 16;     // instruments
  static constexpr int kRoom = 8;       // lanes each may add

  // Empties every slot; every lane of the block runs `samples` samples.
  void Reset(int samples);
  // False when the slot is full, outside the table, or the length is not the
  // block's: the instrument then runs that filter itself.
  bool Add(int slot, const ResonantFilterLane& lane, int samples);
  // Runs every lane added.
  void Run();
  // Lanes added in `slot` since the last Reset.
  int Lanes(int slot) const { return slot >= 0 && slot < kSlots ? m_Used[slot] : 0; }

  static constexpr int kVectorLanes = 8;   // 64-bit lanes of a 512-bit vector
  static constexpr int kVectors = 4;       // vectors one pass keeps in flight
  static constexpr int kMaxSamples = 256;
  // Lanes left over from whole vectors: from kShortFrom on they run as
  // 256-bit chains of kShortLanes.
  static constexpr int kShortFrom = 4;
  static constexpr int kShortLanes = 4;
  static constexpr int kShortVectors = 4;
  // Lanes beyond one chain that run in plain registers beside it.
  static constexpr int kMixedLanes = 2;

private:
  void Gather();
  // Idle lanes after the last, up to `count` (whole vectors).
  void PadTo(int count);
  // kVectors x kVectorLanes lanes (or fewer whole vectors) from `first`, all
  // at once in vector registers; false where the processor cannot.
  bool RunVectors(int first, int vectors);
  // `count` lanes from `first` (at most kShortLanes x kShortVectors) as
  // 256-bit chains; false where the processor cannot.
  bool RunShort(int first, int count);
  ResonantFilterLane m_Added[kSlots][kRoom] = {};
  int m_Used[kSlots] = {};
  ResonantFilterLane m_Lanes[kSlots * kRoom + kVectorLanes] = {};  // room for idle lanes
  ResonantFilterState m_IdleStates[kVectorLanes] = {};
  int m_IdleX[kMaxSamples] = {};  // what the idle lanes filter and give back: nobody reads it
  const int m_IdleZero[kMaxSamples] = {};  // their cutoff and feedback
  int m_Count = 0;
  int m_Samples = 0;
  // The vector pass's lanes side by side: sample i of lane v at
  // [i * kVectors * kVectorLanes + v].
  alignas(64) int m_StageX[kMaxSamples * kVectors * kVectorLanes];
  alignas(64) int m_StageCutoff[kMaxSamples * kVectors * kVectorLanes];
  alignas(64) int m_StageFeedback[kMaxSamples * kVectors * kVectorLanes];
};
