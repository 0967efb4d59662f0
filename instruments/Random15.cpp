#include "instruments/Random15.h"

CRandom15 g_Random15;

int CRandom15::Next() {
  // splitmix64: each counter value maps to a well-mixed 64-bit word; the top
  // 15 bits are the result.
  uint64_t z = m_Counter.fetch_add(0x9E3779B97F4A7C15ULL, std::memory_order_relaxed) +
               0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<int>(z >> 49);
}
