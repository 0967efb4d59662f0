// The sampler and the PadSynth rework their sample on the main thread while
// the mixing thread plays it. These tests exist for the race checker: on a
// plain build they pass whenever they do not crash; under ThreadSanitizer and
// AddressSanitizer they show that every exchange is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/AudioLock.h"
#include "instruments/PadSynth.h"
#include "instruments/Sampler.h"

namespace {

// Plays notes and renders blocks under the audio lock, as the mixer does.
class CMixerThread {
public:
  explicit CMixerThread(CPolySynth& synth) : m_Synth(synth), m_Thread([this] { Run(); }) {}
  ~CMixerThread() {
    m_Stop = true;
    m_Thread.join();
  }
  long Blocks() const { return m_Blocks.load(); }

private:
  void Run() {
    std::vector<int32_t> block(176);
    for (long n = 0; !m_Stop; ++n) {
      CLockGuard lock(g_AudioLock);
      if (n % 7 == 0) m_Synth.NoteOn(57 + static_cast<int>(n % 24), 64);
      m_Synth.Render(block.data(), 176);
      ++m_Blocks;
    }
  }
  CPolySynth& m_Synth;
  std::atomic<bool> m_Stop{false};
  std::atomic<long> m_Blocks{0};
  std::thread m_Thread;
};

TEST(SampleFamilyThreads, PadTableRebuildsWhileNotesPlay) {
  CPadSynth pad;
  pad.SetSampleRate(44100);
  pad.SetLevels(64, 0, 0);
  pad.SetPolyMode(1);
  pad.Build();
  CMixerThread mixer(pad);
  for (int i = 0; i < 8; ++i) pad.SetHarmonicAt(10 + 7 * i, 220);
  EXPECT_GE(mixer.Blocks(), 0);  // the race checker is the judge here
}

TEST(SampleFamilyThreads, SamplerLoopNormalizeAndBodyLoadWhileNotesPlay) {
  CSampler sampler;
  sampler.SetSampleRate(44100);
  sampler.SetPolyMode(1);
  sampler.m_Sample.CreateSilent(4000);
  for (int i = 0; i < 4000; ++i) sampler.m_Sample.m_Data[i] = static_cast<int16_t>(8000 * std::sin(i * 0.0627));
  sampler.SetOscSample(0, &sampler.m_Sample);
  FILE* body = tmpfile();
  sampler.Save(body);
  CMixerThread mixer(sampler);
  for (int i = 0; i < 20; ++i) {
    sampler.SetParam(52, i % 2);
    sampler.ApplyLoopButton();
    sampler.SetParam(52, 1.0);
    sampler.ApplyLoopButton();
    sampler.SetLoopPointAt(0.25f + i * 0.01f);
    sampler.FindNextMatch(1);
    sampler.Normalize();
    rewind(body);
    sampler.Load(body);
  }
  fclose(body);
  EXPECT_GE(mixer.Blocks(), 0);  // the race checker is the judge here
}

}  // namespace
