#include "platform/WaveOut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Clock.h"

namespace {

struct Capture {
  std::vector<int16_t> samples;
  static void Sink(void* context, const int16_t* data, uint32_t count) {
    auto* self = static_cast<Capture*>(context);
    self->samples.insert(self->samples.end(), data, data + count);
  }
};

WaveFormat Stereo44k() {
  WaveFormat f;
  f.channels = 2;
  f.samplesPerSec = 44100;
  f.blockAlign = 4;
  f.avgBytesPerSec = 44100 * 4;
  f.bitsPerSample = 16;
  return f;
}

// The done messages that arrive within a while, in order.
std::vector<WaveHeader*> TakeDone(size_t expected, uint32_t timeoutMs = 2000) {
  std::vector<WaveHeader*> done;
  Message m;
  while (done.size() < expected && WaitThreadMessage(&m, timeoutMs))
    if (m.message == MSG_WAVE_OUT_DONE) done.push_back(reinterpret_cast<WaveHeader*>(m.lParam));
  return done;
}

class WaveOutTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureThreadQueue();
    SelectWaveOutBackend(WaveOutBackend::NullVirtual);
    SetWaveOutCaptureSink(&Capture::Sink, &capture);
    CVirtualClock::Enable(0);
  }
  void TearDown() override {
    SetWaveOutCaptureSink(nullptr, nullptr);
    WaveOutSetVolume(WAVE_VOLUME_FULL);
    CVirtualClock::Disable();
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  }
  Capture capture;
};

TEST_F(WaveOutTest, RefusesFormatsItCannotPlay) {
  WaveFormat eightBit = Stereo44k();
  eightBit.bitsPerSample = 8;
  WaveFormat badAlign = Stereo44k();
  badAlign.blockAlign = 0;
  WaveFormat threeChannels = Stereo44k();
  threeChannels.channels = 3;
  for (const WaveFormat& f : {eightBit, badAlign, threeChannels})
    EXPECT_EQ(WaveOutOpen(0, f, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(WaveOutOpen(1, Stereo44k(), GetCurrentThreadId()), nullptr);  // no second device
  SelectWaveOutBackend(WaveOutBackend::None);
  EXPECT_EQ(WaveOutDeviceCount(), 0);
  EXPECT_EQ(WaveOutOpen(0, Stereo44k(), GetCurrentThreadId()), nullptr);
}

// The virtual device plays the head block only when every block it handed
// back was written again, moves the clock by its frames, and captures it
// after the device volume (left half, right half).
TEST_F(WaveOutTest, VirtualDevicePlaysInOrderAndCapturesScaledCopy) {
  CWaveOut* device = WaveOutOpen(0, Stereo44k(), GetCurrentThreadId());
  ASSERT_NE(device, nullptr);
  WaveOutSetVolume(0x8000FFFFu);  // left full, right about half
  device->Pause();
  constexpr int kBlocks = 3;
  constexpr int kFrames = 441;  // 10 ms
  std::vector<int16_t> memory(kBlocks * kFrames * 2);
  WaveHeader headers[kBlocks];
  for (int j = 0; j < kBlocks; ++j) {
    for (int i = 0; i < kFrames * 2; ++i) memory[j * kFrames * 2 + i] = static_cast<int16_t>(1000 * (j + 1));
    headers[j].data = reinterpret_cast<char*>(&memory[j * kFrames * 2]);
    headers[j].bufferLength = kFrames * 4;
    ASSERT_TRUE(device->Prepare(&headers[j]));
    ASSERT_TRUE(device->Write(&headers[j]));
  }
  EXPECT_FALSE(device->Unprepare(&headers[0]));  // still queued
  EXPECT_TRUE(TakeDone(1, 50).empty());           // paused: nothing plays
  device->Restart();

  std::vector<WaveHeader*> first = TakeDone(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], &headers[0]);
  EXPECT_TRUE(TakeDone(1, 50).empty());  // waits until block 0 is written again
  EXPECT_EQ(CVirtualClock::NowMs(), 10u);
  ASSERT_TRUE(device->Write(&headers[0]));
  std::vector<WaveHeader*> second = TakeDone(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], &headers[1]);

  device->Reset();  // hands back blocks 2 and 0 in queue order
  std::vector<WaveHeader*> rest = TakeDone(2);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0], &headers[2]);
  EXPECT_EQ(rest[1], &headers[0]);
  for (WaveHeader& h : headers) EXPECT_TRUE(device->Unprepare(&h));
  WaveOutClose(device);

  ASSERT_EQ(capture.samples.size(), 2u * kFrames * 2);
  EXPECT_EQ(capture.samples[0], 1000);  // left at full volume is exact
  EXPECT_EQ(capture.samples[1], 500);   // right at 0x8000
  EXPECT_EQ(capture.samples[kFrames * 2], 2000);
  EXPECT_EQ(CVirtualClock::NowMs(), 20u);
}

// Real-time pace: 100 ms of blocks take about 100 ms to come back.
TEST_F(WaveOutTest, RealTimeDeviceTakesAsLongAsTheSound) {
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  CVirtualClock::Disable();
  // The device's clock starts when it opens, so the wait is timed from before that.
  uint32_t start = GetTickCount();
  CWaveOut* device = WaveOutOpen(0, Stereo44k(), GetCurrentThreadId());
  ASSERT_NE(device, nullptr);
  std::vector<int16_t> memory(4410 * 2);
  WaveHeader header;
  header.data = reinterpret_cast<char*>(memory.data());
  header.bufferLength = 4410 * 4;
  ASSERT_TRUE(device->Prepare(&header));
  ASSERT_TRUE(device->Write(&header));
  ASSERT_EQ(TakeDone(1).size(), 1u);
  uint32_t elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 95u);
  EXPECT_LT(elapsed, 1000u);
  WaveOutClose(device);
}

}  // namespace

namespace {
// The SDL backend through SDL's dummy driver (no sound hardware needed): the
// blocks come back in order, and a reset hands back what is still queued.
TEST(WaveOutSdlTest, PlaysBlocksThroughSdl) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EnsureThreadQueue();
  SelectWaveOutBackend(WaveOutBackend::Sdl);
  ASSERT_GE(WaveOutDeviceCount(), 1);
  SetWaveOutBufferFrames(128);  // the latency setting sizes SDL's buffer
  CWaveOut* device = WaveOutOpen(0, Stereo44k(), GetCurrentThreadId());
  SetWaveOutBufferFrames(kDefaultBufferFrames);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->PeriodFrames(), 128u);
  EXPECT_EQ(device->LatencyFrames(), 0u) << "the dummy driver plays what it takes at once";
  std::vector<int16_t> memory(3 * 178 * 2, 100);
  WaveHeader headers[3];
  for (int j = 0; j < 3; ++j) {
    headers[j].data = reinterpret_cast<char*>(&memory[j * 178 * 2]);
    headers[j].bufferLength = 178 * 4;
    ASSERT_TRUE(device->Prepare(&headers[j]));
    ASSERT_TRUE(device->Write(&headers[j]));
  }
  std::vector<WaveHeader*> done = TakeDone(3);
  ASSERT_EQ(done.size(), 3u);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(done[j], &headers[j]);
  device->Pause();
  ASSERT_TRUE(device->Write(&headers[0]));
  device->Reset();
  EXPECT_EQ(TakeDone(1).size(), 1u);
  WaveOutClose(device);
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
}
}  // namespace
