#pragma once
#include <cstdint>

// Playback is stopped when mixing cannot keep up: the transport runs, the
// interface manages 5 frames a second or fewer, and mixing one block took
// more than 2 ms (the mixing time in ms x 50 passes 100).
constexpr uint32_t kOverloadFrameRate = 5;
constexpr double kOverloadMixScale = 50.0;
constexpr double kOverloadLimit = 100.0;

inline bool IsCpuOverloaded(bool transportRunning, uint32_t frameRate, double mixTimeMs) {
  return transportRunning && frameRate <= kOverloadFrameRate && mixTimeMs * kOverloadMixScale > kOverloadLimit;
}
