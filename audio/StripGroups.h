#pragma once
#include <cstdint>

// How an offline render shares the channel strips of a block out among its
// threads: the strips that share state with others all in group 0 (they
// must run one after another in channel order), the rest spread so that the
// groups cost about the same, judged by what each strip cost lately. A plan
// holds for a while, so that a strip keeps to one thread and finds its state
// in that processor's cache; it is made again when the strips that share
// state change. Any plan gives the same samples.
class CStripGroups {
public:
  static constexpr int kMaxStrips = 16;
  static constexpr int kPlanBlocks = 32;  // blocks a plan holds for

  // Smooths in what a strip cost in the last block.
  void Measure(int strip, int64_t nanoseconds);
  // What a strip cost a block lately, in nanoseconds.
  int64_t StripCost(int strip) const { return strip >= 0 && strip < kMaxStrips ? m_Cost[strip].ns : 0; }
  // True when the plan should be made again before this block.
  bool Stale(const bool* shares, int strips, int groups) const;
  // Groups the strips [0, strips) into `groups` groups (1..kMaxStrips).
  void Plan(const bool* shares, int strips, int groups);
  // Counts a block mixed with the plan.
  void Used() { ++m_Blocks; }

  int Groups() const { return m_Groups; }
  int Size(int group) const { return m_Size[group]; }
  // The group's strips, in channel order.
  const int* Strips(int group) const { return m_Strips[group]; }

private:
  // Nanoseconds a block, smoothed; each on its own line, as each strip's
  // thread measures it.
  struct alignas(64) Cost {
    int64_t ns = 0;
  };
  Cost m_Cost[kMaxStrips];
  int m_Strips[kMaxStrips][kMaxStrips] = {};
  int m_Size[kMaxStrips] = {};
  bool m_Shares[kMaxStrips] = {};
  int m_Groups = 0;  // 0 until planned
  int m_Count = 0;   // strips planned
  int m_Blocks = 0;  // since the plan
};
