#pragma once

#include <cstdint>

#include "instruments/ResonantFilter.h"

// The arrays of N filter lanes and their states widened to 64 bits, for
// runners that read and write the arrays in place; PutBack returns the
// states when the run is done.
template <int N>
struct ResonantFilterLaneView {
  int* x[N];
  const int* cutoff[N];
  const int* feedback[N];
  int64_t b0[N];
  int64_t b1[N];

  explicit ResonantFilterLaneView(const ResonantFilterLane* lanes) {
    for (int v = 0; v < N; ++v) {
      x[v] = lanes[v].x;
      cutoff[v] = lanes[v].cutoff;
      feedback[v] = lanes[v].feedback;
      b0[v] = lanes[v].state->b0;
      b1[v] = lanes[v].state->b1;
    }
  }

  void PutBack(const ResonantFilterLane* lanes) const {
    for (int v = 0; v < N; ++v) {
      lanes[v].state->b0 = static_cast<int>(b0[v]);
      lanes[v].state->b1 = static_cast<int>(b1[v]);
    }
  }
};
