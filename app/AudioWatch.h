#pragma once
#include <cstdint>

// Watches the output once a frame: a drop-out while playing (since the last
// frame, which already played) shows "Audio Drop-Out". Main thread.
class CAudioWatch {
public:
  // A new start: drop-outs counted before now are not reported.
  void Reset();
  void Update();

private:
  uint64_t m_SeenDropOuts = 0;
  bool m_WasRunning = false;  // playing at the last update: a drop-out since then came while playing
};
