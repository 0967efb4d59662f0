// Cost of the insert effects on the mixing thread: per sample of each type,
// and the worst case of every insert slot (16 channels x 3) holding a Reverb.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "effects/Effect.h"
#include "ui/Widget.h"

namespace {

constexpr int RATE = 44100;
constexpr unsigned BLOCK = 176;  // about 4 ms, the engine's block
constexpr int SLOTS = 48;

std::vector<int32_t> Signal() {
  std::vector<int32_t> v(BLOCK);
  for (unsigned i = 0; i < BLOCK; ++i) v[i] = static_cast<int32_t>((i * 7919u) % 40000u) - 20000;
  return v;
}

std::unique_ptr<CEffect> Attached(int type) {
  std::unique_ptr<CEffect> effect(CreateEffect(type));
  effect->SetSampleRate(RATE);
  if (type == EFFECT_GAPPER) {
    CWidget bar(255, 2000, 0.0f);  // a bar of 2 s locks the gate's period
    effect->HandleEvent(&bar);
  }
  return effect;
}

void BM_EffectPerSample(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  std::unique_ptr<CEffect> effect = Attached(type);
  const std::vector<int32_t> signal = Signal();
  std::vector<int32_t> block(BLOCK);
  for (auto _ : state) {
    block = signal;
    effect->ProcessBlock(block.data(), BLOCK, 32);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetLabel(effect->m_Name);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BLOCK);
}
BENCHMARK(BM_EffectPerSample)->DenseRange(1, 8);

// One mix block with all 48 slots holding a Reverb. "core" is the share of
// one core this takes in real time (the target is below 0.10).
void BM_AllSlotsReverb(benchmark::State& state) {
  std::vector<std::unique_ptr<CEffect>> slots;
  for (int i = 0; i < SLOTS; ++i) slots.push_back(Attached(EFFECT_REVERB));
  const std::vector<int32_t> signal = Signal();
  std::vector<int32_t> block(BLOCK);
  for (auto _ : state) {
    for (auto& effect : slots) {
      block = signal;
      effect->ProcessBlock(block.data(), BLOCK, 32);
      benchmark::DoNotOptimize(block.data());
    }
  }
  const double audioSeconds = static_cast<double>(BLOCK) / RATE;
  state.counters["core"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_AllSlotsReverb);

}  // namespace
