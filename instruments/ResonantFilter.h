#pragma once
#include <algorithm>
#include <cstdint>

// Two-pole resonant low-pass, one state per voice.
struct ResonantFilterState {
  int b0 = 0;  // first stage accumulator, quarter scale
  int b1 = 0;  // second stage accumulator, quarter scale

  void Reset() { b0 = b1 = 0; }
};

constexpr int FILTER_MAX_CUTOFF = 32760;
constexpr int FILTER_MAX_FEEDBACK = 512;

// One sample through the filter. Resonance 0..256, cutoff 0..32768 (held at
// most 32760); input and output in the +-32767 range.
int ResonantLowPass(ResonantFilterState& state, int input, int resonance, int cutoff);

// The feedback that a cutoff and resonance give: r + r x 32768 / (32768 - c),
// at most 512.
int ResonantFeedback(int resonance, int cutoff);

// One sample with the cutoff already held to FILTER_MAX_CUTOFF and its
// feedback from ResonantFeedback. Inline so that a voice loop can keep its
// own feedback cache and run the filter without a call per sample.
inline int ResonantLowPassStep(ResonantFilterState& state, int input, int cutoff, int feedback) {
  // Quarter scale inside; the first accumulator is held to a range that keeps
  // every 64-bit product exact even when heavy resonance runs away.
  constexpr int64_t B0_LIMIT = int64_t{1} << 30;
  constexpr int64_t B1_MIN = -32768;
  constexpr int64_t B1_MAX = 32767;
  const int64_t c = cutoff;
  const int64_t fb = feedback;
  int64_t b0 = state.b0;
  int64_t b1 = state.b1;
  b0 += ((((b0 - b1) * fb) >> 8) + (input >> 2) - b0) * c >> 15;
  b0 = std::clamp(b0, -B0_LIMIT, B0_LIMIT);
  b1 += ((b0 - b1) * c) >> 15;
  b1 = std::clamp(b1, B1_MIN, B1_MAX);
  state.b0 = static_cast<int>(b0);
  state.b1 = static_cast<int>(b1);
  return state.b1 * 4;
}
