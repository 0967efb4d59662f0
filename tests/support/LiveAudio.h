#pragma once
// Timing a live note in the studio's captured output: from the moment a
// message arrived to the first sample it made, in output blocks beyond the
// device's own buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/AudioEngine.h"

// Index of the first sample louder than `threshold`, or -1.
inline long FirstSound(const std::vector<int16_t>& samples, int threshold = 0) {
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::abs(samples[i]) > threshold) return static_cast<long>(i);
  return -1;
}

// `onset` counts samples from the capture's count at the message's arrival.
// When a block has just been played, the engine mixes the next one at once
// and queues it behind the device's other blocks: a message that arrived then
// is heard after those, so the device's buffer is the blocks ahead of it
// (all but the one being refilled). The result is how many blocks later than
// that the note began: 0 or 1 when it sounds in the next block mixed.
inline double LatencyBeyondBuffer(long onset, size_t blockSamples) {
  const double ahead = g_Engine.QueuedBlocks() - 1;
  return static_cast<double>(onset) / static_cast<double>(blockSamples) - ahead;
}
