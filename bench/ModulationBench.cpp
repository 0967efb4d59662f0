// Per-sample cost of the modulation blocks: one item is one sample.
#include <benchmark/benchmark.h>

#include <vector>

#include "instruments/Envelope.h"
#include "instruments/Lfo.h"
#include "instruments/Ramp.h"
#include "instruments/ResonantFilter.h"

namespace {

// Samples per timed pass; the item counts multiply by it to give a cost per sample.
constexpr int BLOCK = 256;

void BM_EnvelopeTick(benchmark::State& state) {
  CEnvelope env;
  env.SetADSR(0.2, 0.3, 0.5, 0.4);
  env.Trigger();
  int n = 0;
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < BLOCK; ++i) sum += env.Tick();
    // Using the sum keeps the compiler from dropping the ticks.
    benchmark::DoNotOptimize(sum);
    // A new trigger comes every 64 passes, which is 16384 ticks.
    if (++n % 64 == 0) env.Trigger();  // keep it moving through its stages
  }
  state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_EnvelopeTick);

void BM_LfoTick(benchmark::State& state) {
  // The first argument picks the waveform, the second switches interpolation.
  CLfo lfo(44100, 1024, static_cast<int>(state.range(0)), true);
  lfo.SetInterpolate(state.range(1) != 0);
  lfo.SetFrequency(5.0);
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < BLOCK; ++i) sum += lfo.Tick();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_LfoTick)->Args({LFO_SINE, 0})->Args({LFO_SINE, 1})->Args({LFO_RANDOM, 0});

// The sine at the same rate and frequency as in BM_LfoTick, but fetched a block at a time, to set
// against the cost of single calls.
void BM_LfoFill(benchmark::State& state) {
  CLfo lfo(44100, 1024, LFO_SINE, true);
  lfo.SetFrequency(5.0);
  std::vector<int> buffer(BLOCK);
  for (auto _ : state) {
    lfo.Fill(buffer.data(), BLOCK);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_LfoFill);

void BM_RampFill(benchmark::State& state) {
  CRamp ramp(44100);
  ramp.SetTime(1.0);
  std::vector<int> buffer(BLOCK);
  for (auto _ : state) {
    // A ramp that has ended is started again, so the fills keep measuring a moving one. It is
    // checked only between blocks, so an end can fall inside a fill.
    if (!ramp.IsMoving()) ramp.Start();
    ramp.Fill(buffer.data(), BLOCK);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_RampFill);

void BM_ResonantLowPass(benchmark::State& state) {
  ResonantFilterState filter;
  std::vector<int> input(BLOCK);
  // Over 256 samples i * 73 reaches only 18615, so the input is a straight rise from -32767 to
  // -14152.
  for (int i = 0; i < BLOCK; ++i) input[i] = ((i * 73) % 65535) - 32767;
  // The start of a sweep from 8000 to 8255 that repeats in each pass.
  int cutoff = 8000;
  for (auto _ : state) {
    int sum = 0;
    // The cutoff moves every sample, as under a filter envelope, so the
    // feedback division is part of the cost.
    for (int i = 0; i < BLOCK; ++i) sum += ResonantLowPass(filter, input[i], 128, cutoff + i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_ResonantLowPass);

// The same input as BM_ResonantLowPass with the cutoff held at 8000, so the gap between the two
// results is the price of moving it.
void BM_ResonantLowPassSteady(benchmark::State& state) {
  // The state carries over from pass to pass, so the filter is not restarted at each block.
  ResonantFilterState filter;
  std::vector<int> input(BLOCK);
  for (int i = 0; i < BLOCK; ++i) input[i] = ((i * 73) % 65535) - 32767;
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < BLOCK; ++i) sum += ResonantLowPass(filter, input[i], 128, 8000);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * BLOCK);
}
BENCHMARK(BM_ResonantLowPassSteady);

}  // namespace
