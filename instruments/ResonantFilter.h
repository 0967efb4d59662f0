#pragma once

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
