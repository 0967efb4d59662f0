#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Value guards shared by the effects. Parameters arrive from pages, replayed
// controller lanes and song files, so every one is brought into the range the
// sound code can play before it is used; samples are summed in 64 bits where
// the unclipped block could carry a product past 32 bits.

constexpr int SAMPLE_MAX = 32767;
constexpr int SAMPLE_MIN = -32768;

// Limits a value to the 16-bit sample range.
inline int Clip16(int64_t value) {
  if (value > SAMPLE_MAX) return SAMPLE_MAX;
  if (value < SAMPLE_MIN) return SAMPLE_MIN;
  return static_cast<int>(value);
}

// Limits a 64-bit intermediate to what a 32-bit sample word can hold.
inline int32_t Saturate32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A float truncated toward zero; NaN gives 0 and values beyond the int range
// stop at its ends (a plain cast would be undefined there).
inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

inline int ClampInt(int value, int lowest, int highest) {
  return value < lowest ? lowest : (value > highest ? highest : value);
}

// Limits a real parameter to its range; NaN takes the given fallback.
inline double ClampReal(double value, double lowest, double highest, double fallback) {
  if (std::isnan(value)) return fallback;
  return value < lowest ? lowest : (value > highest ? highest : value);
}
