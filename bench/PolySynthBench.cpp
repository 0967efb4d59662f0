// Cost of one synthesizer per output sample: one item is one output sample.
#include <benchmark/benchmark.h>

#include <vector>

#include "instruments/PolySynth.h"

namespace {

constexpr unsigned BLOCK = 176;  // about 4 ms at 44100 Hz

// Six voices with two oscillators, FM, noise, the filter and its envelope,
// and the LFO on pitch, filter and amplitude.
void FullSynth(CPolySynth& synth, bool lfo) {
  synth.SetSampleRate(44100);
  synth.SetWaveform(0, WAVEFORM_SAW);
  synth.SetWaveform(1, WAVEFORM_SQUARE);
  synth.SetWaveform(2, WAVEFORM_SINE);
  synth.SetLevels(48, 48, 16);
  synth.SetPolyMode(1);
  synth.SetAmpEnvelope(0.01, 0.3, 0.8, 0.5, true);
  synth.SetFilterEnvelope(0.05, 0.5, 0.3, 0.5, true);
  synth.SetCutoff(9000);
  synth.SetResonance(120);
  synth.SetLfo(LFO_SINE, 5.0, 4, 20, 30, 20, lfo);
  for (int i = 0; i < SYNTH_VOICES; ++i) synth.NoteOn(48 + 5 * i, 64);
}

void BM_PolySynthSixVoices(benchmark::State& state) {
  CPolySynth synth;
  FullSynth(synth, state.range(0) != 0);
  std::vector<int32_t> buffer(BLOCK);
  unsigned blocks = 0;
  for (auto _ : state) {
    synth.Render(buffer.data(), BLOCK);
    benchmark::DoNotOptimize(buffer.data());
    // Keep every voice sounding: restart the notes now and then.
    if (++blocks % 2000 == 0) {
      state.PauseTiming();
      for (int i = 0; i < SYNTH_VOICES; ++i) synth.NoteOn(48 + 5 * i, 64);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * BLOCK);
  // Samples per nanosecond, inverted: nanoseconds per sample.
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * BLOCK) * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PolySynthSixVoices)->Arg(1)->Arg(0);

}  // namespace
