#pragma once
#include <cstdint>

// The live song clock: the frames the engine has mixed. While a device plays
// in real time the transport reads its time here instead of the system
// clock, so the song moves exactly as the sound does, block by block,
// whatever the device's buffer and pacing. The mixing thread sets it just
// before each block's sequencer tick; any thread reads it.
class CAudioClock {
public:
  static void Start(uint32_t sampleRate);
  static void Stop();
  static bool IsRunning();
  // The block about to be mixed ends at this frame of the stream.
  static void SetBlockEnd(uint64_t frame);
  // The last millisecond that starts inside the block about to be mixed, so
  // that an event sounds in the block that holds its time (wraps like any
  // 32-bit tick count).
  static uint32_t NowMs();
  // How far behind the end of the block about to be mixed the sound being
  // heard is, in frames: the blocks still queued on the device and the
  // device's own latency, as they are at this block's tick.
  static void SetHeardLag(uint32_t frames);
  static uint32_t HeardLagMs();
  // Milliseconds of `frames` at the clock's rate, rounded to nearest.
  static uint32_t FramesToMs(uint64_t frames);
};
