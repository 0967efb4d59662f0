// Cost of the pad table build and of the sampler's auto-tune on the main
// thread, and the longest the audio lock is held meanwhile: a probe thread
// standing in for the mixer takes the lock over and over and records its
// longest wait ("max_lock_wait_ms").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "LockProbe.h"
#include "audio/AudioLock.h"
#include "instruments/InstrumentStatus.h"
#include "instruments/PadSynth.h"
#include "instruments/Sampler.h"

namespace {

void BM_PadSynthBuild32Harmonics(benchmark::State& state) {
  CPadSynth pad;
  pad.SetSampleRate(44100);
  for (int h = 1; h <= PAD_HARMONICS; ++h) pad.SetHarmonic(h, 1.0f / h);
  pad.NoteOn(57, 64);  // a voice playing the table while it is rebuilt
  CLockProbe probe;
  for (auto _ : state) {
    pad.Build();
    benchmark::DoNotOptimize(pad.m_Table.m_Data);
  }
  state.counters["max_lock_wait_ms"] = probe.MaxWaitMs();
}
BENCHMARK(BM_PadSynthBuild32Harmonics)->Unit(benchmark::kMillisecond);

void BM_SamplerAutoTuneTwelvePasses(benchmark::State& state) {
  CSampler sampler;
  sampler.SetSampleRate(44100);
  // Silence never names an A, so every pass runs.
  sampler.m_Sample.CreateSilent(44100);
  sampler.SetOscSample(0, &sampler.m_Sample);
  CLockProbe probe;
  for (auto _ : state) sampler.AutoTune();
  state.counters["max_lock_wait_ms"] = probe.MaxWaitMs();
}
BENCHMARK(BM_SamplerAutoTuneTwelvePasses)->Unit(benchmark::kMillisecond);

int g_StatusTexts = 0;
void CountStatus(const char*, uint32_t) { ++g_StatusTexts; }

// A real tone (the argument, in Hz): every bin has power, so each pass also
// takes the logarithm of all 16384 levels. "status_texts" counts the texts of
// one run: "Please Wait", one per pass that missed 440 Hz by more than 0.1 Hz
// and the result, so 14 when all twelve passes ran.
void BM_SamplerAutoTuneTone(benchmark::State& state) {
  CSampler sampler;
  sampler.SetSampleRate(44100);
  sampler.m_Sample.CreateSilent(44100);
  for (int i = 0; i < 44100; ++i)
    sampler.m_Sample.m_Data[i] = static_cast<int16_t>(16000.0 * std::sin(2.0 * M_PI * double(state.range(0)) * i / 44100.0));
  sampler.SetOscSample(0, &sampler.m_Sample);
  CLockProbe probe;
  g_StatusTexts = 0;
  SetInstrumentStatusHandler(CountStatus);
  for (auto _ : state) {
    sampler.SetOscTranspose(0, 0.0);
    sampler.AutoTune();
  }
  SetInstrumentStatusHandler(nullptr);
  state.counters["max_lock_wait_ms"] = probe.MaxWaitMs();
  state.counters["status_texts"] = benchmark::Counter(g_StatusTexts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SamplerAutoTuneTone)->Arg(300)->Arg(330)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
