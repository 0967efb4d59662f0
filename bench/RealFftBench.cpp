#include "instruments/RealFft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// One forward and one inverse transform of the 32768-point size that pitch
// measurement and wave-table generation use.
static void BM_RealFft32768(benchmark::State& state) {
  const int n = 32768;
  CRealFft fft(n);
  std::vector<double> data(n);
  for (int i = 0; i < n; ++i) data[i] = std::sin(0.01 * i) + 0.3 * std::cos(0.37 * i);
  for (auto _ : state) {
    fft.Forward(data.data());
    fft.Inverse(data.data());
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_RealFft32768)->Unit(benchmark::kMicrosecond);

// Building the tables is part of a one-off use.
static void BM_RealFftSetup32768(benchmark::State& state) {
  for (auto _ : state) {
    CRealFft fft(32768);
    benchmark::DoNotOptimize(&fft);
  }
}
BENCHMARK(BM_RealFftSetup32768)->Unit(benchmark::kMicrosecond);
