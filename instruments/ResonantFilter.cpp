#include "instruments/ResonantFilter.h"

#include <algorithm>
#include <cstdint>

#include "instruments/ResonantFilterLaneView.h"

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

namespace {

template <int N>
void RunLanes(const ResonantFilterLane* lanes, int n) {
  // The pointers live in memory (loads cost nothing on the chains); the
  // states stay in registers, which needs the lane loop unrolled.
  ResonantFilterLaneView<N> l(lanes);
  for (int i = 0; i < n; ++i) {
#pragma GCC unroll 8
    for (int v = 0; v < N; ++v) {
      ResonantLowPassCore(l.b0[v], l.b1[v], l.x[v][i], l.cutoff[v][i], l.feedback[v][i]);
      l.x[v][i] = static_cast<int>(l.b1[v]) * 4;
    }
  }
  l.PutBack(lanes);
}

}  // namespace

void ResonantLowPassLanes(const ResonantFilterLane* lanes, int count, int n) {
  if (n <= 0) return;
  switch (count) {
    case 0: return;
    case 1: return RunLanes<1>(lanes, n);
    case 2: return RunLanes<2>(lanes, n);
    case 3: return RunLanes<3>(lanes, n);
    case 4: return RunLanes<4>(lanes, n);
    case 5: return RunLanes<5>(lanes, n);
    case 6: return RunLanes<6>(lanes, n);
    default:
      RunLanes<6>(lanes, n);
      return ResonantLowPassLanes(lanes + 6, count - 6, n);
  }
}
