// The instrument and mixer screens in the running studio with the demo song:
// DrawFrame of the busiest pages, the classic synthesizer's first page and
// the master mixer while the song plays (target under 0.5 ms); and page
// rebuilds that replace objects (a new instrument type, a new effect) while
// the song plays: the longest wait for the audio lock that a probe thread
// standing in for the mixer sees ("max_lock_wait_ms", target under 1 ms), and
// the allocations made on the mixing thread meanwhile ("mixing_allocations",
// target 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "bench/BenchStudio.h"
#include "bench/LockProbe.h"
#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Sequencer.h"
#include "sequencer/Transport.h"
#include "tests/support/AllocationCounter.h"

namespace {
using Clock = std::chrono::steady_clock;

// From its first message on, the mixing thread's allocations are counted.
void CountingTick(void* context) {
  t_CountAllocations = true;
  CSequencer::TickHook(context);
}

void Play(bool on) {
  if (g_Transport.m_Running != on) g_Studio.m_TransportCommands.StartOrStop();
}

int FirstSynthChannel() {
  for (int channel = 0; channel < 16; ++channel)
    if (g_Studio.GetInstrumentType(channel) == INSTRUMENT_POLYSYNTH) return channel;
  return 0;
}

// 0: the synthesizer's first page (screen 3, view 2); 1: the master mixer.
void BM_DrawBusiestPage(benchmark::State& state) {
  const bool mixer = state.range(0) == 1;
  BenchStudio& studio = Studio();
  studio.Run([&] {
    g_CurrentChannel = FirstSynthChannel();
    g_Studio.m_InstrumentPage = 2;
    g_Studio.m_MixerPage = 3;
    g_Studio.ShowScreen(mixer ? SCREEN_MIXER : SCREEN_INSTRUMENT);
    Play(mixer);
  });
  for (auto _ : state) state.SetIterationTime(studio.FrameSeconds());
  studio.Run([] { Play(false); });
}
BENCHMARK(BM_DrawBusiestPage)->Arg(0)->Arg(1)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 0: the instrument type of a spare channel changes (each type in turn) and
// the type page is built again; 1: an effect is set in a slot of the current
// channel and the strip page is built again.
void BM_RebuildWhilePlaying(benchmark::State& state) {
  const bool effect = state.range(0) == 1;
  BenchStudio& studio = Studio();
  studio.Run([&] {
    g_CurrentChannel = 15;
    g_Studio.m_InstrumentPage = 0;
    g_Studio.m_MixerPage = 1;
    g_Studio.ShowScreen(effect ? SCREEN_MIXER : SCREEN_INSTRUMENT);
    g_Engine.SetSequencerTick(&CountingTick, &g_Sequencer);
    Play(true);
  });
  g_Allocations = 0;
  int step = 0;
  CLockProbe probe;
  for (auto _ : state) {
    double seconds = 0;
    studio.Run([&] {
      auto start = Clock::now();
      if (effect) g_Studio.SetEffect(g_CurrentChannel, step % 3, 1 + step % 8);
      else g_Studio.SetInstrumentType(g_CurrentChannel, step % 5);
      g_Studio.RefreshScreen();
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    ++step;
    state.SetIterationTime(seconds);
    // The song plays on between rebuilds, as it does between a user's taps.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  state.counters["max_lock_wait_ms"] = probe.MaxWaitMs();
  state.counters["mixing_allocations"] = static_cast<double>(g_Allocations.load());
  studio.Run([] {
    Play(false);
    g_Engine.SetSequencerTick(&CSequencer::TickHook, &g_Sequencer);
    g_Studio.RemoveInstrument(15);
    for (int slot = 0; slot < 3; ++slot) g_Studio.RemoveEffectSlot(15, slot);
  });
}
BENCHMARK(BM_RebuildWhilePlaying)->Arg(0)->Arg(1)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
