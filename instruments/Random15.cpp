#include "instruments/Random15.h"

CRandom15 g_Random15;

namespace {

constexpr uint64_t GAMMA = 0x9E3779B97F4A7C15ULL;

// splitmix64: each counter value maps to a well-mixed 64-bit word; the top
// 15 bits are the result.
int Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<int>(z >> 49);
}

}  // namespace

int CRandom15::Next() { return Mix(m_Counter.fetch_add(GAMMA, std::memory_order_relaxed) + GAMMA); }

void CRandom15::Fill(int* out, int n) {
  if (n <= 0) return;
  uint64_t z = m_Counter.fetch_add(GAMMA * static_cast<uint64_t>(n), std::memory_order_relaxed);
  for (int i = 0; i < n; ++i) {
    z += GAMMA;
    out[i] = Mix(z);
  }
}
