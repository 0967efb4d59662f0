#include "instruments/ResonantFilter.h"

#include <algorithm>
#include <cstdint>

namespace {

// The feedback division is done only when the settings change. Consecutive
// voices of one synthesizer use the same settings, so one cache serves all
// filters; it is per thread so that two threads never share a half-written set.
struct FeedbackCache {
  int cutoff = -1;
  int resonance = -1;
  int feedback = 0;
};
// Initial-exec: the library is linked into the program, and the default
// position-independent model would call into the loader on every sample.
thread_local FeedbackCache t_Cache __attribute__((tls_model("initial-exec")));

// Quarter scale inside; the first accumulator is held to a range that keeps
// every 64-bit product exact even when heavy resonance runs away.
constexpr int64_t B0_LIMIT = int64_t{1} << 30;
constexpr int B1_MIN = -32768;
constexpr int B1_MAX = 32767;

}  // namespace

int ResonantFeedback(int resonance, int cutoff) {
  int c = std::min(cutoff, FILTER_MAX_CUTOFF);
  int64_t r = resonance;
  int64_t fb = r + (r * 32768) / (32768 - c);
  return static_cast<int>(std::min<int64_t>(fb, FILTER_MAX_FEEDBACK));
}

int ResonantLowPass(ResonantFilterState& state, int input, int resonance, int cutoff) {
  int c = std::min(cutoff, FILTER_MAX_CUTOFF);
  if (c != t_Cache.cutoff || resonance != t_Cache.resonance) {
    t_Cache.cutoff = c;
    t_Cache.resonance = resonance;
    t_Cache.feedback = ResonantFeedback(resonance, c);
  }
  const int64_t fb = t_Cache.feedback;
  int64_t b0 = state.b0;
  int64_t b1 = state.b1;
  b0 += ((((b0 - b1) * fb) >> 8) + (input >> 2) - b0) * c >> 15;
  b0 = std::clamp(b0, -B0_LIMIT, B0_LIMIT);
  b1 += ((b0 - b1) * c) >> 15;
  b1 = std::clamp<int64_t>(b1, B1_MIN, B1_MAX);
  state.b0 = static_cast<int>(b0);
  state.b1 = static_cast<int>(b1);
  return state.b1 * 4;
}
