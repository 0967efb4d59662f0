#pragma once
#include <atomic>
#include <cstdint>

// Uniform 15-bit random values (0..32767) for noise, the random LFO and pad
// phases. The state is one atomic counter run through a mixing function, so
// both threads may draw without a race, and a fixed seed makes renders repeat
// exactly.
class CRandom15 {
public:
  explicit CRandom15(uint64_t seed = DEFAULT_SEED) : m_Counter(seed) {}

  void Seed(uint64_t seed) { m_Counter.store(seed, std::memory_order_relaxed); }
  int Next();
  // n values, the same as n calls of Next, for one atomic step.
  void Fill(int* out, int n);

  static constexpr uint64_t DEFAULT_SEED = 0x5157415652494F4EULL;

private:
  std::atomic<uint64_t> m_Counter;
};

// The program's one generator.
extern CRandom15 g_Random15;

inline int Random15() { return g_Random15.Next(); }
