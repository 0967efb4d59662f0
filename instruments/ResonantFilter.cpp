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
  return ResonantLowPassStep(state, input, c, t_Cache.feedback);
}
