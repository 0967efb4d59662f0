#pragma once
// Finds the metronome's clicks in captured stereo audio, for tests that hear
// beats, bars and loops.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

struct CapturedClick {
  size_t frame;  // stereo frame of the onset
  int peak;
};

// Onsets of sound after at least 50 ms of near silence (or at the start of
// the capture), in stereo frames.
inline std::vector<CapturedClick> FindCapturedClicks(const std::vector<int16_t>& stereo, int rate = 44100) {
  std::vector<CapturedClick> clicks;
  const size_t frames = stereo.size() / 2;
  size_t quietSince = 0;
  bool inClick = false;
  for (size_t f = 0; f < frames; ++f) {
    int level = std::abs(stereo[f * 2]);
    if (level > 300) {
      if (!inClick && (clicks.empty() || f - quietSince > static_cast<size_t>(rate / 20))) clicks.push_back({f, 0});
      inClick = true;
      if (!clicks.empty()) clicks.back().peak = std::max(clicks.back().peak, level);
      quietSince = f;
    } else if (f - quietSince > static_cast<size_t>(rate / 100)) {
      inClick = false;
    }
  }
  return clicks;
}
