#include "audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioLock.h"
#include "platform/Clock.h"
#include "support/TestInstruments.h"
#include "ui/Widget.h"

#include "support/CaptureSink.h"

namespace {

using Capture = CCaptureSink;

class AudioEngineTest : public ::testing::Test {
protected:
  void SetUp() override { SelectWaveOutBackend(WaveOutBackend::NullRealTime); }
  void TearDown() override {
    g_Engine.Stop();
    g_Engine.SetSolo(0);
    g_Engine.SetSequencerTick(nullptr, nullptr);
    SetWaveOutCaptureSink(nullptr, nullptr);
    CVirtualClock::Disable();
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  }
  // Starts the engine on the virtual-clock device, capturing its output.
  // The lock is held from before the start until `attach` ran, so the
  // first mix already sees what it attached.
  template <typename Attach>
  void StartRendering(Capture* capture, Attach attach) {
    SelectWaveOutBackend(WaveOutBackend::NullVirtual);
    SetWaveOutCaptureSink(&Capture::Sink, capture);
    CVirtualClock::Enable(0);
    CLockGuard lock(g_AudioLock);
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
    attach();
  }
  Capture capture;  // outlives the engine's run: TearDown stops it first
};

TEST_F(AudioEngineTest, BlockSizesForTheFourFormats) {
  struct Case {
    unsigned rate;
    bool stereo;
    unsigned bytes, frames;
  };
  const Case cases[] = {{44100, true, 712, 178}, {44100, false, 352, 176}, {22050, true, 352, 88}, {22050, false, 176, 88}};
  for (const Case& c : cases) {
    unsigned bytes = CAudioEngine::BlockBytesFor(c.rate, c.stereo ? 4 : 2);
    EXPECT_EQ(bytes, c.bytes) << c.rate << (c.stereo ? " stereo" : " mono");
    EXPECT_EQ(bytes / 2 / (c.stereo ? 2 : 1), c.frames);
  }
  ASSERT_TRUE(g_Engine.Start(22050, false, 16));
  EXPECT_EQ(g_Engine.GetBlockBytes(), 176u);
  EXPECT_EQ(g_Engine.GetFramesPerBlock(), 88u);
}

TEST_F(AudioEngineTest, StartStopLifecycle) {
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  EXPECT_FALSE(g_Engine.Start(22050, false, 16));  // already open: nothing changes
  EXPECT_EQ(g_Engine.GetSampleRate(), 44100);
  EXPECT_EQ(g_Engine.GetChannelCount(), 16);
  EXPECT_NE(g_Engine.GetStrip(15), nullptr);
  EXPECT_EQ(g_Engine.GetStrip(16), nullptr);
  EXPECT_EQ(g_Engine.GetStrip(3)->GetVolume(), 48);
  EXPECT_EQ(g_Engine.GetStrip(3)->GetGain(), 24);
  EXPECT_TRUE(g_Engine.Stop());  // straight after Start: returns once the thread ended
  EXPECT_FALSE(g_Engine.IsOpen());
  EXPECT_EQ(g_Engine.GetChannelCount(), 0);
  EXPECT_EQ(g_Engine.GetStrip(0), nullptr);
  EXPECT_TRUE(g_Engine.Stop());  // a second Stop does nothing
}

TEST_F(AudioEngineTest, StartWithoutDeviceFailsCleanlyAndCanStartLater) {
  SelectWaveOutBackend(WaveOutBackend::None);
  EXPECT_FALSE(g_Engine.Start(44100, true, 16));
  EXPECT_FALSE(g_Engine.IsOpen());
  EXPECT_EQ(g_Engine.GetChannelCount(), 0);
  EXPECT_EQ(g_Engine.GetStrip(0), nullptr);
  EXPECT_EQ(g_Engine.GetInstrument(0), nullptr);
  g_Engine.SetMute(0, true);  // no strip: nothing happens
  EXPECT_FALSE(g_Engine.Start(44100, true, 17));
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  EXPECT_TRUE(g_Engine.Start(44100, true, 16));  // the failed start's thread is gone
}

// Mixes blocks directly while holding the lock, so the engine's own thread
// cannot mix in between.
struct DirectMix {
  DirectMix() : block(g_Engine.GetBlockBytes() / 2) { g_AudioLock.Enter(); }
  ~DirectMix() { g_AudioLock.Leave(); }
  const std::vector<int16_t>& Run() {
    g_Engine.Mix(block.data());
    return block;
  }
  std::vector<int16_t> block;
};

TEST_F(AudioEngineTest, SoloSoundsOnlyItsChannelAndLeavesMuteFlagsAlone) {
  ASSERT_TRUE(g_Engine.Start(44100, false, 16));
  CConstantInstrument instruments[4] = {CConstantInstrument(64), CConstantInstrument(128),
                                        CConstantInstrument(256), CConstantInstrument(512)};
  for (int j = 0; j < 4; ++j) {
    g_Engine.AttachInstrument(&instruments[j], j);
    g_Engine.GetStrip(j)->SetVolume(64);  // gain 32: half of each value
  }
  g_Engine.SetMute(2, true);
  g_Engine.SetMute(3, true);
  {
    DirectMix mix;
    EXPECT_EQ(mix.Run()[0], 32 + 64);  // channels 1 and 2; 3 and 4 muted
    g_Engine.SetSolo(3);
    EXPECT_EQ(mix.Run()[0], 128);  // channel 3 sounds although muted
    g_Engine.SetSolo(1);
    EXPECT_EQ(mix.Run()[0], 32);
  }
  const bool expected[4] = {false, false, true, true};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(g_Engine.GetMute(j), expected[j]) << j;
  for (int j = 0; j < 4; ++j) g_Engine.DetachInstrument(j);
}

TEST_F(AudioEngineTest, MasterMetersFollowPansAndDecayToZero) {
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  CConstantInstrument centre(1000), left(1000);
  g_Engine.SetMasterVolume(64);
  g_Engine.GetStrip(0)->SetVolume(64);
  g_Engine.GetStrip(1)->SetVolume(64);
  g_Engine.GetStrip(1)->SetPan(-128);
  DirectMix mix;  // attached under the lock: no mix of the engine's own sees them first
  g_Engine.AttachInstrument(&centre, 0);
  g_Engine.AttachInstrument(&left, 1);
  mix.Run();
  EXPECT_EQ(g_Engine.GetMeterLeft(), 500u + 996u);
  EXPECT_EQ(g_Engine.GetMeterRight(), 500u);
  EXPECT_EQ(g_Engine.GetLevel(16), 1496);
  EXPECT_EQ(g_Engine.GetLevel(20), 1496);
  EXPECT_EQ(g_Engine.GetLevel(1), 1000);
  for (int j = 0; j < 16; ++j) g_Engine.SetMute(j, true);
  mix.Run();
  EXPECT_EQ(g_Engine.GetMeterLeft(), (1496u * 63) >> 6);
  EXPECT_EQ(g_Engine.GetMeterRight(), (500u * 63) >> 6);
  int blocks = 1;
  while (g_Engine.GetLevel(16) != 0 && blocks < 1000) {
    mix.Run();
    ++blocks;
  }
  EXPECT_EQ(g_Engine.GetLevel(16), 0);
  EXPECT_EQ(g_Engine.GetLevel(1), 1000);  // a muted strip keeps its peak
  g_Engine.DetachInstrument(0);
  g_Engine.DetachInstrument(1);
}

TEST_F(AudioEngineTest, MasterVolumeLimitsAndRecomputesGains) {
  g_Engine.SetMasterVolume(10);  // stopped: ignored
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  EXPECT_EQ(g_Engine.GetMasterVolume(), 32);
  struct Case {
    int in, stored, gain;
  };
  for (Case c : {Case{100, 64, 48}, {64, 64, 48}, {16, 16, 12}, {-5, 0, 0}}) {
    g_Engine.SetMasterVolume(c.in);
    EXPECT_EQ(g_Engine.GetMasterVolume(), c.stored) << c.in;
    EXPECT_EQ(g_Engine.GetStrip(7)->GetGain(), c.gain) << c.in;
  }
  // The engine's page: a slider with id 1; other ids are ignored.
  ParamDesc* page = nullptr;
  int count = 0;
  ASSERT_TRUE(g_Engine.GetPage(&page, &count));
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(page[0].label, "Master Volume");
  CWidget slider(1, PARAM_INTEGER, 40.7f);
  EXPECT_TRUE(g_Engine.HandleEvent(&slider));
  EXPECT_EQ(g_Engine.GetMasterVolume(), 40);
  EXPECT_EQ(page[1].value, 40.0f);
  CWidget other(2, 0, 10.0f);
  g_Engine.HandleEvent(&other);
  EXPECT_EQ(g_Engine.GetMasterVolume(), 40);
}

TEST_F(AudioEngineTest, NotifyEffectsAndBypassReachEveryStrip) {
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  CFixedWetEffect first, second;
  g_Engine.InsertEffect(&first, 0, 0);
  g_Engine.InsertEffect(&second, 15, 2);
  g_Engine.NotifyEffects(1920);
  EXPECT_EQ(first.m_Notified, 1920);
  EXPECT_EQ(second.m_Notified, 1920);
  g_Engine.SetBypassEffects(true);
  EXPECT_TRUE(g_Engine.GetStrip(9)->GetBypass());
  g_Engine.RemoveEffect(0, 0);
  g_Engine.RemoveEffect(15, 2);
  EXPECT_FALSE(g_Engine.GetStrip(0)->HasEffects());
}

TEST_F(AudioEngineTest, MixerChunkRoundTripsAndStopsAtTheFirstBadStrip) {
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  g_Engine.SetMasterVolume(50);
  g_Engine.GetStrip(0)->SetVolume(10);
  g_Engine.GetStrip(15)->SetPan(-100);
  FILE* file = tmpfile();
  ASSERT_TRUE(g_Engine.SaveMixer(file));
  long size = ftell(file);
  EXPECT_EQ(size, 1 + 4 + 4 + 16 * 30);
  rewind(file);
  uint8_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(fread(&tag, 1, 1, file), 1u);
  ASSERT_EQ(fread(&length, 4, 1, file), 1u);
  EXPECT_EQ(tag, 3);
  EXPECT_EQ(length, static_cast<uint32_t>(size - 1));  // counts its own field

  g_Engine.Stop();
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));  // fresh defaults
  fseek(file, 1, SEEK_SET);
  ASSERT_TRUE(g_Engine.LoadMixer(file));
  EXPECT_EQ(g_Engine.GetMasterVolume(), 50);
  EXPECT_EQ(g_Engine.GetStrip(0)->GetVolume(), 10);
  EXPECT_EQ(g_Engine.GetStrip(15)->GetPan(), 28);

  // A strip chunk with a wrong tag: false, the strips before it applied.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  rewind(file);
  ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  fclose(file);
  bytes[9 + 30 * 2] = 5;
  g_Engine.GetStrip(0)->SetVolume(64);
  FILE* damaged = tmpfile();
  fwrite(bytes.data() + 1, 1, bytes.size() - 1, damaged);
  rewind(damaged);
  EXPECT_FALSE(g_Engine.LoadMixer(damaged));
  EXPECT_EQ(g_Engine.GetStrip(0)->GetVolume(), 10);
  fclose(damaged);

  // Cut anywhere: false without reading past the data; the master volume
  // stays applied once it was read.
  bytes[9 + 30 * 2] = CChannelStrip::kChunkTag;
  for (size_t size = 0; size + 1 < bytes.size(); ++size) {
    g_Engine.SetMasterVolume(20);
    FILE* cut = tmpfile();
    if (size) fwrite(bytes.data() + 1, 1, size, cut);
    rewind(cut);
    EXPECT_FALSE(g_Engine.LoadMixer(cut)) << size;
    EXPECT_EQ(g_Engine.GetMasterVolume(), size >= 8 ? 50 : 20) << size;
    fclose(cut);
  }
}

TEST_F(AudioEngineTest, SequencerTickRunsForEveryMessage) {
  std::atomic<int> ticks{0};
  g_Engine.SetSequencerTick([](void* context) { ++*static_cast<std::atomic<int>*>(context); }, &ticks);
  StartRendering(&capture, [] {});
  capture.First(44100 * 2 / 10);  // 100 ms played
  EXPECT_GT(ticks.load(), 20);
}

// The ring starts with 32 blocks of 8 bytes (the device calls back almost at
// once); every later pass plays whole blocks.
TEST_F(AudioEngineTest, FirstPassQueuesThirtyTwoEightByteBlocks) {
  struct Blocks {
    static void Sink(void* context, const int16_t*, uint32_t count) {
      auto* self = static_cast<Blocks*>(context);
      int n = self->seen.fetch_add(1);
      if (n < 40) self->sizes[n] = count;
    }
    std::atomic<int> seen{0};
    uint32_t sizes[40] = {};
  } blocks;
  SelectWaveOutBackend(WaveOutBackend::NullVirtual);
  SetWaveOutCaptureSink(&Blocks::Sink, &blocks);
  CVirtualClock::Enable(0);
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  for (int i = 0; i < 3000 && blocks.seen.load() < 40; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  g_Engine.Stop();
  ASSERT_GE(blocks.seen.load(), 40);
  for (int j = 0; j < 40; ++j) EXPECT_EQ(blocks.sizes[j], j < 32 ? 4u : 712u / 2) << "block " << j;
}

// A sine on channel 1 rendered on the virtual clock: the same samples on
// every run, at the level and pitch the strip arithmetic gives.
TEST_F(AudioEngineTest, RenderOnVirtualClockIsIdenticalEveryRun) {
  constexpr size_t kSeconds = 2;
  constexpr size_t kSamples = 44100 * 2 * kSeconds;
  auto render = [&]() {
    Capture local;
    CSineInstrument sine(441.0, 10000.0);
    StartRendering(&local, [&] { g_Engine.AttachInstrument(&sine, 0); });
    std::vector<int16_t> samples = local.First(kSamples);
    g_Engine.Stop();
    SetWaveOutCaptureSink(nullptr, nullptr);
    return samples;
  };
  std::vector<int16_t> first = render();
  std::vector<int16_t> second = render();
  ASSERT_EQ(first.size(), kSamples);
  EXPECT_TRUE(first == second);

  // After the 32 short first-pass blocks (2 frames each), a sine of 1875
  // (10000 x gain 24 / 64, halved at the centre) on both sides.
  int16_t peak = 0;
  int crossings = 0;
  for (size_t i = 2 * 64 + 2 * 178; i + 2 < first.size(); i += 2) {
    EXPECT_EQ(first[i], first[i + 1]);
    peak = std::max(peak, first[i]);
    if (first[i] < 0 && first[i + 2] >= 0) ++crossings;
  }
  EXPECT_NEAR(peak, 1875, 2);
  EXPECT_NEAR(crossings, 441 * kSeconds, 3);
  EXPECT_GE(CVirtualClock::NowMs(), 1000u * kSeconds);
}

// The main thread changes every plain setting while the mixing thread runs;
// clean under ThreadSanitizer.
TEST_F(AudioEngineTest, SettingsChangeWhileMixing) {
  CSineInstrument sine(220.0, 8000.0);
  CFixedWetEffect effect(10);
  StartRendering(&capture, [&] {
    g_Engine.AttachInstrument(&sine, 4);
    g_Engine.InsertEffect(&effect, 4, 1);
  });
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  unsigned long observed = 0;
  for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
    CChannelStrip* strip = g_Engine.GetStrip(4);
    strip->SetVolume(i % 65);
    strip->SetPan(i % 256 - 128);
    strip->SetMute(i % 7 == 0);
    strip->SetDry(i % 5 == 0);
    strip->SetEffectLevel(1, i % 65);
    strip->SetEffectEnabled(1, i % 3 != 0);
    g_Engine.SetSolo(i % 17);
    g_Engine.SetMasterVolume(i % 70);
    g_Engine.SetMetronome(i % 2 == 0);
    g_Engine.SetBypassEffects(i % 11 == 0);
    observed += static_cast<unsigned long>(g_Engine.GetLevel(i % 17)) + g_Engine.GetMeterLeft();
    observed += static_cast<unsigned long>(g_Engine.GetMixingTime() >= 0.0);
    ParamDesc* page = nullptr;
    int count = 0;
    strip->GetPage(&page, &count);
    observed += static_cast<unsigned long>(LoadParamValue(&page[1]));
  }
  EXPECT_GT(observed, 0u);
  g_Engine.RemoveEffect(4, 1);
  g_Engine.DetachInstrument(4);
}

}  // namespace

namespace {
// The same engine on the SDL device (SDL's dummy driver stands in for sound
// hardware): blocks keep flowing, the strip meters and the mixing time move.
TEST(AudioEngineSdlTest, KeepsBlocksFlowingThroughSdl) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SelectWaveOutBackend(WaveOutBackend::Sdl);
  std::atomic<int> ticks{0};
  g_Engine.SetSequencerTick([](void* context) { ++*static_cast<std::atomic<int>*>(context); }, &ticks);
  CSineInstrument sine(440.0, 20000.0);
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  g_Engine.AttachInstrument(&sine, 0);
  SleepMs(300);
  EXPECT_GT(ticks.load(), 32);
  EXPECT_GT(g_Engine.GetLevel(0), 7000);  // 20000 x gain 24 / 64
  EXPECT_GT(g_Engine.GetLevel(16), 0);
  EXPECT_GT(g_Engine.GetMixingTime(), 0.0);
  g_Engine.DetachInstrument(0);
  g_Engine.Stop();
  g_Engine.SetSequencerTick(nullptr, nullptr);
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
}
}  // namespace

namespace {
template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}
}  // namespace

// A device that plays in real time gets one period and one block queued;
// a new latency applies while the engine runs, keeping its strips and a
// clock that never goes back; renders keep the whole ring.
TEST_F(AudioEngineTest, TheQueueFollowsTheDeviceBufferAndChangesWhileRunning) {
  struct Case {
    uint32_t bufferFrames;
    int queued;
  };
  for (const Case c : {Case{64, 2}, Case{256, 3}, Case{1024, 7}}) {
    SetWaveOutBufferFrames(c.bufferFrames);
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
    EXPECT_EQ(g_Engine.QueuedBlocks(), c.queued) << c.bufferFrames;
    EXPECT_EQ(g_Engine.OutputLatencyFrames(), uint32_t(c.queued) * 178) << "the silent device adds nothing of its own";
    g_Engine.Stop();
  }

  SetWaveOutBufferFrames(256);
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  CConstantInstrument constant;
  g_Engine.AttachInstrument(&constant, 0);
  CInstrument* instrument = g_Engine.GetInstrument(0);
  ASSERT_TRUE(WaitFor([] { return g_Engine.MixedFrames() > 10 * 178; }));
  const uint64_t before = g_Engine.MixedFrames();
  EXPECT_TRUE(g_Engine.SetBufferFrames(1024));
  EXPECT_TRUE(g_Engine.IsOpen());
  EXPECT_EQ(g_Engine.QueuedBlocks(), 7);
  EXPECT_EQ(g_Engine.GetInstrument(0), instrument) << "the strips carry on";
  EXPECT_GE(g_Engine.MixedFrames(), before);
  ASSERT_TRUE(WaitFor([&] { return g_Engine.MixedFrames() > before + 10 * 178; })) << "and it plays on";
  g_Engine.DetachInstrument(0);
  g_Engine.Stop();
  SetWaveOutBufferFrames(kDefaultBufferFrames);

  StartRendering(&capture, [] {});
  EXPECT_EQ(g_Engine.QueuedBlocks(), CAudioEngine::kBlockCount);
}

// Without a sound device the engine still plays, silently at the real pace.
TEST_F(AudioEngineTest, WithoutASoundDeviceItPlaysOnTheSilentOne) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SelectWaveOutBackend(WaveOutBackend::Sdl);
  ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  EXPECT_FALSE(g_Engine.HasSoundDevice());
  const uint64_t before = g_Engine.MixedFrames();
  EXPECT_TRUE(WaitFor([&] { return g_Engine.MixedFrames() >= before + 44100 / 10; }));
  g_Engine.Stop();
  unsetenv("SDL_AUDIODRIVER");
}
