// The mixing thread must not allocate: this executable counts every
// allocation made on that thread once it has taken its first message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "platform/Clock.h"
#include "support/TestInstruments.h"
#include "support/AllocationCounter.h"

namespace {

std::atomic<long> g_Ticks{0};
std::atomic<size_t> g_Played{0};

// Runs on the mixing thread for every message: from here on it is counted.
void CountingTick(void*) {
  t_CountAllocations = true;
  g_Ticks.fetch_add(1, std::memory_order_relaxed);
}

// The virtual-clock device plays on the mixing thread, so the sink only counts.
void CountingSink(void*, const int16_t*, uint32_t count) { g_Played.fetch_add(count, std::memory_order_relaxed); }

TEST(MixingThreadRealTime, MixingWithEveryPathOnAllocatesNothing) {
  {
    t_CountAllocations = true;
    std::vector<int> probe(10);
    t_CountAllocations = false;
    ASSERT_EQ(g_Allocations.exchange(0), 1);  // the count sees allocations
  }
  for (bool stereo : {true, false}) {
    g_Ticks = 0;
    g_Played = 0;
    SelectWaveOutBackend(WaveOutBackend::NullVirtual);
    SetWaveOutCaptureSink(&CountingSink, nullptr);
    CVirtualClock::Enable(0);
    g_Engine.SetSequencerTick(&CountingTick, nullptr);
    CSineInstrument sine(440.0, 20000.0);
    CConstantInstrument constant(3000);
    CConstantInstrument silent(0, false);
    CFixedWetEffect effect(500), tail(200);
    {
      // The virtual clock plays as fast as it can: the first mix must already
      // see everything attached.
      CLockGuard lock(g_AudioLock);
      ASSERT_TRUE(g_Engine.Start(44100, stereo, 16));
      g_Engine.AttachInstrument(&sine, 0);
      g_Engine.AttachInstrument(&constant, 1);
      g_Engine.AttachInstrument(&silent, 2);
      g_Engine.InsertEffect(&effect, 0, 0);
      g_Engine.InsertEffect(&tail, 2, 1);  // an effect running on silence
      g_Engine.GetStrip(1)->SetPan(-100);
      g_Engine.SetMetronome(true);
      g_Engine.MetronomeClick(true);
    }

    // One second of sound, with solo, mutes and clicks changing meanwhile.
    const size_t samples = 44100u * (stereo ? 2 : 1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; g_Played.load() < samples && std::chrono::steady_clock::now() < until; ++i) {
      g_Engine.SetSolo(i % 4);
      g_Engine.SetMute(1, i % 3 == 0);
      g_Engine.MetronomeClick(i % 8 == 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The virtual clock can mix the whole second while one channel is soloed;
    // with nothing soloed the effect on the silent channel gets its blocks too.
    g_Engine.SetSolo(0);
    for (int i = 0; tail.m_Blocks.load() == 0 && std::chrono::steady_clock::now() < until; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int j = 0; j < 3; ++j) g_Engine.DetachInstrument(j);
    g_Engine.RemoveEffect(0, 0);
    g_Engine.RemoveEffect(2, 1);
    g_Engine.Stop();
    g_Engine.SetSequencerTick(nullptr, nullptr);
    g_Engine.SetMetronome(false);
    g_Engine.SetSolo(0);
    SetWaveOutCaptureSink(nullptr, nullptr);
    CVirtualClock::Disable();

    EXPECT_GE(g_Played.load(), samples) << (stereo ? "stereo" : "mono");
    EXPECT_GT(g_Ticks.load(), 100) << (stereo ? "stereo" : "mono");
    EXPECT_GT(effect.m_Blocks.load(), 0);
    EXPECT_GT(tail.m_Blocks.load(), 0);
    EXPECT_EQ(g_Allocations.load(), 0) << (stereo ? "stereo" : "mono");
  }
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
}

}  // namespace
