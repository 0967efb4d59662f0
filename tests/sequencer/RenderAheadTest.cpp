// An offline render whose strips render ahead on a pool (or, with two
// threads, side by side block by block) gives the samples of mixing on one
// thread, whatever the sequencer tells the channels meanwhile: notes,
// controller values (one turns a synthesizer's noise on, so its strip starts
// sharing the random source with another's), the bar notice for the gapper,
// which shares its gate, metronome clicks, a release of every note, more
// commands in one block than the ring holds, and rendering ahead switched
// off and on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "audio/MixWorkers.h"
#include "effects/Gapper.h"
#include "instruments/PolySynth.h"
#include "instruments/Random15.h"
#include "instruments/Sample.h"
#include "platform/Clock.h"
#include "platform/WaveOut.h"
#include "sequencer/ControllerRecord.h"
#include "sequencer/EngineTargets.h"
#include "ui/Widget.h"
#include "support/CaptureSink.h"

namespace {

constexpr int kChannels = 6;
constexpr int kTicks = 900;          // blocks of about 4 ms
constexpr int kCutoffId = 30;        // synthesizer page ids
constexpr int kNoiseId = 19;
constexpr int kPanId = 2;            // strip page id
constexpr int kNoiseChannel = 3;
constexpr int kGapperChannel = 2;

struct Script {
  CEngineTargets targets{g_Engine};
  int tick = 0;
  bool wentAhead = false;  // whether the engine rendered ahead mid-song

  static void Hook(void* context) { static_cast<Script*>(context)->Tick(); }

  // On the mixing thread, before each block; a function of the tick alone.
  void Tick() {
    const int t = ++tick;
    if (t == 40 || t == 650) g_Engine.SetRenderAhead(true);
    if (t == 600) g_Engine.SetRenderAhead(false);
    if (t == 100) wentAhead = g_Engine.RendersAhead();
    if (t < 40) return;
    for (int c = 0; c < kChannels; ++c) {
      if (t % 7 == c % 7) targets.NoteOn(c, 40 + (t / 7 + 5 * c) % 30, 90);
      if (t % 7 == (c + 3) % 7) targets.NoteOff(c, 40 + (t / 7 + 5 * c) % 30, nullptr);
    }
    if (t % 5 == 0) {
      targets.Control(1, TARGET_INSTRUMENT, kCutoffId, static_cast<float>(t % 64));
      targets.Control(4, TARGET_STRIP, kPanId, static_cast<float>(t % 64));
    }
    if (t % 50 == 0) {
      targets.NotifyEffects(200);
      targets.MetronomeClick(t % 200 == 0);
    }
    if (t == 300) targets.Control(kNoiseChannel, TARGET_INSTRUMENT, kNoiseId, 40.0f);
    if (t == 400)
      for (int k = 0; k < 5000; ++k) {
        targets.NoteOn(5, 30 + k % 60, 1 + k % 100);
        targets.NoteOff(5, 30 + k % 60, nullptr);
      }
    if (t == 500) targets.ReleaseAllNotes();
  }
};

// The first kTicks blocks of the script, on `threads` threads.
std::vector<int16_t> Render(int threads, bool* wentAhead = nullptr) {
  CMixWorkers workers;
  if (threads > 1) {
    EXPECT_TRUE(workers.Start(threads));
  }
  CPolySynth synths[kChannels];
  CGapper gapper;
  CCaptureSink capture;
  Script script;
  // What every render starts from: the shared random source and gate.
  g_Random15.Seed(CRandom15::DEFAULT_SEED);
  CGapper::ResetSharedGate();
  SelectWaveOutBackend(WaveOutBackend::NullVirtual);
  SetWaveOutCaptureSink(&CCaptureSink::Sink, &capture);
  CVirtualClock::Enable(0);
  g_Engine.SetMixWorkers(threads > 1 ? &workers : nullptr);
  g_Engine.SetMetronome(true);
  // Ticked from the first message on, so that the script's ticks fall on the same blocks in every run.
  g_Engine.SetSequencerTick(&Script::Hook, &script);
  {
    CWidget noise(kNoiseId, 0, 20.0f);
    CLockGuard lock(g_AudioLock);
    EXPECT_TRUE(g_Engine.Start(44100, true, CAudioEngine::kMaxChannels));
    for (int c = 0; c < kChannels; ++c) {
      EXPECT_TRUE(synths[c].SetSampleRate(44100));
      synths[c].SetWaveform(0, c % 2 ? WAVEFORM_SAW : WAVEFORM_SQUARE);
      synths[c].SetResonance(40 * c);
      synths[c].SetAmpEnvelope(0.01, 0.1, 0.6, 0.05 + 0.02 * c, true);
      g_Engine.AttachInstrument(&synths[c], c);
    }
    synths[0].HandleEvent(&noise);  // draws from the random source from the start
    g_Engine.InsertEffect(&gapper, kGapperChannel, 0);
    g_Engine.GetStrip(kGapperChannel)->SetEffectLevel(0, 64);
  }
  const size_t samples = size_t{kTicks} * g_Engine.GetFramesPerBlock() * 2;
  std::vector<int16_t> out = capture.First(samples);
  g_Engine.Stop();
  g_Engine.SetSequencerTick(nullptr, nullptr);
  g_Engine.SetMixWorkers(nullptr);
  g_Engine.SetMetronome(false);
  SetWaveOutCaptureSink(nullptr, nullptr);
  CVirtualClock::Disable();
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  EXPECT_EQ(out.size(), samples);
  if (wentAhead) *wentAhead = script.wentAhead;
  return out;
}

TEST(RenderAhead, GivesTheSamplesOfBlockByBlockMixing) {
  const std::vector<int16_t> alone = Render(1);
  size_t loud = 0;
  for (int16_t s : alone) loud += s > 1000 || s < -1000;
  ASSERT_GT(loud, alone.size() / 10) << "the script plays";
  for (int threads : {2, CAudioEngine::kAheadThreads, 7}) {
    bool wentAhead = false;
    const std::vector<int16_t> ahead = Render(threads, &wentAhead);
    EXPECT_EQ(wentAhead, threads >= CAudioEngine::kAheadThreads) << threads << " threads";
    ASSERT_EQ(ahead.size(), alone.size());
    size_t first = 0;
    while (first < alone.size() && ahead[first] == alone[first]) ++first;
    EXPECT_EQ(first, alone.size()) << threads << " threads: the first difference at sample " << first;
  }
}

}  // namespace
