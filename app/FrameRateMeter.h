#pragma once
#include <cstdint>

// Frames per second over the last 16 frames, from their tick counts.
class CFrameRateMeter {
public:
  static constexpr uint32_t kFrames = 16;
  static constexpr uint32_t kNoInterval = 999;  // 16 frames within one millisecond

  // Counts a frame drawn at tick count now (ms) and returns the rate: 0 until
  // 16 frames have been counted, then 16000 / the milliseconds since the
  // frame 16 frames earlier.
  uint32_t Feed(uint32_t now);
  uint32_t Rate() const { return m_Rate; }
  void Reset();

private:
  uint32_t m_Ticks[kFrames] = {};
  uint32_t m_Counter = 0;  // frames counted, stops growing once the ring is full
  uint32_t m_Rate = 0;
};
