#pragma once
#include <cstdint>

// Time services. Normally they follow the system's monotonic clock. A render
// switches them to a virtual clock that only moves when audio is consumed, so
// that a song renders faster than real time and identically on every run.

// Milliseconds since an arbitrary origin (wraps like any 32-bit tick count).
uint32_t GetTickCount();
// Sleeps for at least the given number of milliseconds of real time.
void SleepMs(uint32_t ms);
// High-resolution counter; both return false when the counter is unavailable.
bool QueryPerformanceFrequency(int64_t* frequency);
bool QueryPerformanceCounter(int64_t* counter);

class CVirtualClock {
public:
  // While enabled, GetTickCount reports the virtual time instead of the system's.
  static void Enable(uint32_t startMs = 0);
  static void Disable();
  static bool IsEnabled();
  // Advances virtual time by a number of audio frames at the given rate; the
  // fractional milliseconds are carried so that long renders do not drift.
  static void AdvanceFrames(uint32_t frames, uint32_t sampleRate);
  static uint32_t NowMs();
};
