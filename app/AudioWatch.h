#pragma once
#include <cstdint>

// Keeps the studio's picture of the sound in step with the output, once a
// frame: the transport learns how far what is heard lags behind what is
// mixed, and a drop-out while playing (since the last frame, which already
// played) shows "Audio Drop-Out". Main thread.
class CAudioWatch {
public:
  // A new start: drop-outs counted before now are not reported.
  void Reset();
  void Update();

private:
  uint64_t m_SeenDropOuts = 0;
  bool m_WasRunning = false;  // playing at the last update: a drop-out since then came while playing
};
