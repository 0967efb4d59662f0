#pragma once
// Measurements of captured interleaved stereo audio for tests that listen.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace audio_measure {

// One side (0 left, 1 right) of interleaved stereo.
inline std::vector<double> Side(const std::vector<int16_t>& stereo, int side) {
  std::vector<double> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[i * 2 + side];
  return out;
}

inline double Rms(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX) {
  if (to > x.size()) to = x.size();
  if (from >= to) return 0.0;
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

inline double Peak(const std::vector<double>& x) {
  double peak = 0.0;
  for (double v : x) peak = std::fmax(peak, std::fabs(v));
  return peak;
}

// The frequency of a steady periodic tone from its rising zero crossings,
// placed between samples by linear interpolation; 0 without two crossings.
inline double Frequency(const std::vector<double>& x, double rate) {
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0.0 && x[i] >= 0.0) {
      const double at = static_cast<double>(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * rate / (last - first);
}

// The longest run of frames (from `from` on) whose samples stay within `quiet`.
inline size_t LongestQuietRun(const std::vector<double>& x, double quiet, size_t from = 0) {
  size_t longest = 0, run = 0;
  for (size_t i = from; i < x.size(); ++i) {
    run = std::fabs(x[i]) <= quiet ? run + 1 : 0;
    if (run > longest) longest = run;
  }
  return longest;
}

}  // namespace audio_measure
