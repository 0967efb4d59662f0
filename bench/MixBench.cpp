// The mixer's own cost for one block: 16 strips at 44100 Hz stereo (178
// frames), each instrument producing full-scale noise, no effects. The noise
// is copied from a table so that the instruments cost next to nothing; the
// second benchmark measures that copy alone, to subtract.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/Instrument.h"

namespace {

constexpr int kStrips = 16;
constexpr unsigned kTableSize = 4096;

class CNoiseInstrument : public CInstrument {
public:
  explicit CNoiseInstrument(uint32_t seed) : m_Table(kTableSize) {
    for (int32_t& s : m_Table) {
      seed = seed * 1664525u + 1013904223u;
      s = static_cast<int16_t>(seed >> 16);  // full scale, both signs
    }
  }
  bool Render(int32_t* buffer, unsigned count) override {
    if (m_Position + count > kTableSize) m_Position = 0;
    std::memcpy(buffer, &m_Table[m_Position], count * sizeof(int32_t));
    m_Position += count;
    return true;
  }
  std::vector<int32_t> m_Table;
  unsigned m_Position = 0;
};

void BM_MixSixteenNoiseStrips(benchmark::State& state) {
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  if (!g_Engine.Start(44100, true, kStrips)) {
    state.SkipWithError("engine did not start");
    return;
  }
  std::vector<CNoiseInstrument> noise;
  for (int j = 0; j < kStrips; ++j) noise.emplace_back(static_cast<uint32_t>(j + 1));
  for (int j = 0; j < kStrips; ++j) {
    g_Engine.AttachInstrument(&noise[j], j);
    g_Engine.GetStrip(j)->SetPan(j * 16 - 128);  // centre and off-centre paths both
  }
  std::vector<int16_t> block(g_Engine.GetBlockBytes() / 2);
  {
    CLockGuard lock(g_AudioLock);  // the engine's own thread waits meanwhile
    for (auto _ : state) {
      g_Engine.Mix(block.data());
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.counters["frames"] = g_Engine.GetFramesPerBlock();
  for (int j = 0; j < kStrips; ++j) g_Engine.DetachInstrument(j);
  g_Engine.Stop();
}
BENCHMARK(BM_MixSixteenNoiseStrips)->Unit(benchmark::kMicrosecond);

void BM_NoiseInstrumentsAlone(benchmark::State& state) {
  std::vector<CNoiseInstrument> noise;
  for (int j = 0; j < kStrips; ++j) noise.emplace_back(static_cast<uint32_t>(j + 1));
  std::vector<int32_t> work(178);
  for (auto _ : state) {
    for (CNoiseInstrument& instrument : noise) instrument.Render(work.data(), 178);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_NoiseInstrumentsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
