// Live playing: how long a MIDI message waits before the mixing thread plays
// it into the next block (on the null device's real-time pace), and what
// draining a chord costs the mixing thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/PolySynth.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/LiveInput.h"
#include "sequencer/SequencerTargets.h"
#include "sequencer/Transport.h"

namespace {
using Clock = std::chrono::steady_clock;

// From PostMidi on another thread to the drain that precedes the mix of the
// block the note first sounds in. The counter "blocks" is that wait in blocks
// of the engine (at most 1: the next block); the device's own buffer of
// queued blocks comes on top of it.
void BM_LiveNoteToMix(benchmark::State& state) {
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  if (!g_Engine.Start(44100, true, 16)) {
    state.SkipWithError("engine did not start");
    return;
  }
  ConnectSequencerToEngine();
  CPolySynth synth;
  {
    CLockGuard lock(g_AudioLock);
    g_Engine.AttachInstrument(&synth, 0);
  }
  g_LiveInput.SetCurrentChannel(0);
  auto waitDrained = [](uint64_t count) {
    while (g_LiveInput.DrainedCount() < count) std::this_thread::yield();
  };
  double totalMs = 0;
  int64_t notes = 0;
  for (auto _ : state) {
    const uint64_t before = g_LiveInput.DrainedCount();
    const auto posted = Clock::now();
    g_LiveInput.PostMidi({0x90, 69, 100});
    waitDrained(before + 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - posted).count();
    state.SetIterationTime(seconds);
    totalMs += seconds * 1000.0;
    ++notes;
    g_LiveInput.PostMidi({0x80, 69, 0});
    waitDrained(before + 2);
  }
  const double blockMs = 1000.0 * g_Engine.GetFramesPerBlock() / g_Engine.GetSampleRate();
  state.counters["mean_ms"] = notes ? totalMs / notes : 0;
  state.counters["blocks"] = notes ? totalMs / notes / blockMs : 0;
  {
    CLockGuard lock(g_AudioLock);
    g_Engine.DetachInstrument(0);
  }
  g_Engine.Stop();
}
BENCHMARK(BM_LiveNoteToMix)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

class SynthTargets : public CSequencerTargets {
public:
  SynthTargets() { m_Synth.SetSampleRate(44100); }
  CInstrument* GetInstrument(int) override { return &m_Synth; }
  CPageOwner* GetStrip(int) override { return nullptr; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  void ReleaseAllNotes() override {}

private:
  CPolySynth m_Synth;
};

// A six-note chord struck and released, with a bend: the mixing thread's
// share of the block in which it arrives.
void BM_DrainChord(benchmark::State& state) {
  CLiveInput live;
  SynthTargets targets;
  CTransport transport;
  for (auto _ : state) {
    for (int note = 60; note < 66; ++note) live.PostMidi({0x90, static_cast<uint8_t>(note), 100});
    live.PostMidi({0xE0, 0x00, 0x50});
    for (int note = 60; note < 66; ++note) live.PostMidi({0x80, static_cast<uint8_t>(note), 0});
    live.Drain(&targets, transport);
  }
}
BENCHMARK(BM_DrainChord)->Unit(benchmark::kMicrosecond);
}  // namespace
