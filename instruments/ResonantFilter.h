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

// One step of the two accumulators (quarter scale) in 64 bits. The first is
// held to a range that keeps every 64-bit product exact even when heavy
// resonance runs away.
inline void ResonantLowPassCore(int64_t& b0, int64_t& b1, int input, int64_t c, int64_t fb) {
  constexpr int64_t B0_LIMIT = int64_t{1} << 30;
  constexpr int64_t B1_MIN = -32768;
  constexpr int64_t B1_MAX = 32767;
  b0 += ((((b0 - b1) * fb) >> 8) + (input >> 2) - b0) * c >> 15;
  b0 = std::clamp(b0, -B0_LIMIT, B0_LIMIT);
  b1 += ((b0 - b1) * c) >> 15;
  b1 = std::clamp(b1, B1_MIN, B1_MAX);
}

// One sample with the cutoff already held to FILTER_MAX_CUTOFF and its
// feedback from ResonantFeedback. Inline so that a voice loop can keep its
// own feedback cache and run the filter without a call per sample.
inline int ResonantLowPassStep(ResonantFilterState& state, int input, int cutoff, int feedback) {
  int64_t b0 = state.b0;
  int64_t b1 = state.b1;
  ResonantLowPassCore(b0, b1, input, cutoff, feedback);
  state.b0 = static_cast<int>(b0);
  state.b1 = static_cast<int>(b1);
  return state.b1 * 4;
}

// One filter of a batch: its state, and per sample its input (replaced by
// the output), cutoff and feedback.
struct ResonantFilterLane {
  ResonantFilterState* state;
  int* x;
  const int* cutoff;
  const int* feedback;
  bool steady = false;  // the same cutoff and feedback at every sample
};

// n samples through each of `count` filters, each exactly as
// ResonantLowPassStep gives them. Each filter's samples form one chain in
// which every step waits on the one before (multiplies and clamps, latency
// bound); run in lockstep, the processor works on the others while one
// waits. A vector of eight 64-bit lanes measured slower than this: one
// synthesizer's six chains cannot hide the vector multiply's latency.
void ResonantLowPassLanes(const ResonantFilterLane* lanes, int count, int n);
