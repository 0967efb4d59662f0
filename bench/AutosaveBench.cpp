// The autosave of the demo song while it plays: the time one backup takes
// (the song file written atomically, flushed and synced), and the longest
// wait for the audio lock that a probe thread standing in for the mixer sees
// meanwhile ("max_lock_wait_ms": the backup never takes the lock, so this
// stays at what the mixing itself holds it for).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/BenchStudio.h"
#include "bench/LockProbe.h"
#include "sequencer/Transport.h"

namespace {
using Clock = std::chrono::steady_clock;

void Play(bool on) {
  if (g_Transport.m_Running != on) g_Studio.m_TransportCommands.StartOrStop();
}

void BM_AutosaveWhilePlaying(benchmark::State& state) {
  BenchStudio& studio = Studio();
  studio.Run([] { Play(true); });
  bool written = true;
  double maxWriteMs = 0;
  {
    CLockProbe probe;
    for (auto _ : state) {
      double seconds = 0;
      studio.Run([&] {
        g_Studio.m_History.MarkChanged();  // the song differs from the one saved
        auto start = Clock::now();
        written = g_Studio.m_Autosave.WriteIfChanged() && written;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
      });
      maxWriteMs = std::max(maxWriteMs, seconds * 1000);
      state.SetIterationTime(seconds);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.counters["max_lock_wait_ms"] = probe.MaxWaitMs();
  }
  // For comparison: the same probe while the song only plays.
  {
    CLockProbe idle;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    state.counters["playing_only_max_lock_wait_ms"] = idle.MaxWaitMs();
  }
  state.counters["max_write_ms"] = maxWriteMs;
  state.counters["written"] = written;
  studio.Run([] {
    Play(false);
    g_Studio.m_Autosave.Remove();
  });
}
BENCHMARK(BM_AutosaveWhilePlaying)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
