// Whole mix blocks of sixteen classic synthesizers through the engine, six
// held voices each, at 44100 Hz stereo: the cost per voice and output sample
// with the basic patch and no effects, and the share of one core that the
// worst case takes (full synths, every strip with a Reverb, a Reverb 2 and a
// Chorus), also as the mixing thread's work in a 64-frame device period.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "effects/Effect.h"
#include "instruments/InstrumentFactory.h"
#include "instruments/PolySynth.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/Sequencer.h"

namespace {

constexpr int kStrips = 16;
constexpr int kRate = 44100;

void BasicSynth(CPolySynth& synth) {
  ApplyInstrumentDefaults(&synth, INSTRUMENT_POLYSYNTH);
  synth.SetPolyMode(1);
}

// Two oscillators, FM, noise, the filter and its envelope, the LFO on pitch,
// filter and amplitude.
void FullSynth(CPolySynth& synth) {
  synth.SetWaveform(0, WAVEFORM_SAW);
  synth.SetWaveform(1, WAVEFORM_SQUARE);
  synth.SetWaveform(2, WAVEFORM_SINE);
  synth.SetLevels(48, 48, 16);
  synth.SetPolyMode(1);
  synth.SetAmpEnvelope(0.01, 0.3, 0.8, 0.5, true);
  synth.SetFilterEnvelope(0.05, 0.5, 0.3, 0.5, true);
  synth.SetCutoff(9000);
  synth.SetResonance(120);
  synth.SetLfo(LFO_SINE, 5.0, 4, 20, 30, 20, true);
}

// Sixteen synthesizers on the engine's strips with six notes held on each;
// `effects` puts a Reverb, a Reverb 2 and a Chorus on every strip.
class CSixteenSynths {
public:
  CSixteenSynths(void (*patch)(CPolySynth&), bool effects) {
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    m_Started = g_Engine.Start(kRate, true, kStrips);
    if (!m_Started) return;
    const int types[3] = {EFFECT_REVERB, EFFECT_REVERB2, EFFECT_CHORUS};
    for (int j = 0; j < kStrips; ++j) {
      m_Synths.emplace_back(new CPolySynth);
      g_Engine.AttachInstrument(m_Synths[j].get(), j);
      patch(*m_Synths[j]);
      g_Engine.GetStrip(j)->SetPan(j * 16 - 128);
      for (int v = 0; v < SYNTH_VOICES; ++v) m_Synths[j]->NoteOn(36 + j + 7 * v, 100);
      for (int slot = 0; effects && slot < CChannelStrip::kSlots; ++slot) {
        m_Effects.emplace_back(CreateEffect(types[slot]));
        g_Engine.InsertEffect(m_Effects.back().get(), j, slot);
      }
    }
  }
  ~CSixteenSynths() {
    if (!m_Started) return;
    for (int j = 0; j < kStrips; ++j) {
      for (int slot = 0; slot < CChannelStrip::kSlots; ++slot) g_Engine.RemoveEffect(j, slot);
      g_Engine.DetachInstrument(j);
    }
    g_Engine.Stop();
  }
  bool Started() const { return m_Started; }

  // Mixes blocks for as long as the benchmark runs; the engine's own thread
  // waits on the lock meanwhile.
  void Run(benchmark::State& state, bool tick = false) {
    std::vector<int16_t> block(g_Engine.GetBlockBytes() / 2);
    CLockGuard lock(g_AudioLock);
    for (auto _ : state) {
      if (tick) g_Sequencer.SequencerTick();
      g_Engine.Mix(block.data());
      benchmark::DoNotOptimize(block.data());
    }
  }

private:
  bool m_Started = false;
  std::vector<std::unique_ptr<CPolySynth>> m_Synths;
  std::vector<std::unique_ptr<CEffect>> m_Effects;
};

void BM_SixteenBasicSynthsNoEffects(benchmark::State& state) {
  CSixteenSynths mix(BasicSynth, false);
  if (!mix.Started()) return state.SkipWithError("engine did not start");
  mix.Run(state);
  const double voiceSamples = static_cast<double>(g_Engine.GetFramesPerBlock()) * kStrips * SYNTH_VOICES;
  state.counters["ns_per_voice_sample"] = benchmark::Counter(
      voiceSamples * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SixteenBasicSynthsNoEffects)->Unit(benchmark::kMicrosecond);

// "core" is the share of one core the mix takes in real time.
void BM_WorstCaseMix(benchmark::State& state) {
  CSixteenSynths mix(FullSynth, true);
  if (!mix.Started()) return state.SkipWithError("engine did not start");
  mix.Run(state);
  const double blockSeconds = static_cast<double>(g_Engine.GetFramesPerBlock()) / kRate;
  state.counters["core"] = benchmark::Counter(blockSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorstCaseMix)->Unit(benchmark::kMicrosecond);

// What the mixing thread does for each block while the song plays (the
// sequencer tick, then the mix), against a 64-frame device period:
// "period_share" is its work per period over the period's length (the
// average load at the lowest latency setting), "block_in_one_period" one
// whole block's work over one period (a period that has to wait for a block
// to be mixed from start to end).
void BM_WorstCaseMixingThreadAt64Frames(benchmark::State& state) {
  CSixteenSynths mix(FullSynth, true);
  if (!mix.Started()) return state.SkipWithError("engine did not start");
  ConnectSequencerToEngine();
  g_Transport.ApplyStartupDefaults();
  g_Transport.Play();
  mix.Run(state, true);
  g_Transport.Stop();
  constexpr double kPeriodFrames = 64;
  const double blockFrames = g_Engine.GetFramesPerBlock();
  state.counters["period_share"] = benchmark::Counter(
      blockFrames / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["block_in_one_period"] = benchmark::Counter(
      kPeriodFrames / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorstCaseMixingThreadAt64Frames)->Unit(benchmark::kMicrosecond);

}  // namespace
