// A song built in code plays through the real engine on the virtual clock:
// the captured output is checked as a listener would hear it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/Instrument.h"
#include "platform/Clock.h"
#include "platform/WaveOut.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/Sequencer.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerBlock = 178;
constexpr double kFramesPerMs = kRate / 1000.0;

// A square wave while a note is held, exact silence otherwise.
class CGatedTone : public CInstrument {
public:
  int NoteOn(int note, int) override {
    m_Held = true;
    return note;
  }
  void NoteOff(int, const EventRecord*) override { m_Held = false; }
  void AllNotesOff(int) override {
    m_Held = false;
    ++m_AllNotesOff;
  }
  bool Render(int32_t* buffer, unsigned count) override {
    for (unsigned i = 0; i < count; ++i, ++m_Phase) buffer[i] = m_Held ? ((m_Phase / 50) % 2 ? 10000 : -10000) : 0;
    return true;
  }
  std::atomic<int> m_AllNotesOff{0};

private:
  bool m_Held = false;
  unsigned m_Phase = 0;
};

class Capture {
public:
  static void Sink(void* context, const int16_t* data, uint32_t count) {
    auto* self = static_cast<Capture*>(context);
    std::lock_guard<std::mutex> guard(self->m_Mutex);
    self->m_Samples.insert(self->m_Samples.end(), data, data + count);
  }
  std::vector<int16_t> Samples() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Samples;
  }
  size_t Size() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Samples.size();
  }

private:
  std::mutex m_Mutex;
  std::vector<int16_t> m_Samples;
};

// Frames where one side starts to sound after at least a block of silence.
std::vector<long> Onsets(const std::vector<int16_t>& samples, int side) {
  std::vector<long> onsets;
  long silent = kFramesPerBlock;
  for (size_t frame = 0; frame * 2 + 1 < samples.size(); ++frame) {
    if (samples[frame * 2 + side] == 0) {
      ++silent;
      continue;
    }
    if (silent >= kFramesPerBlock) onsets.push_back(static_cast<long>(frame));
    silent = 0;
  }
  return onsets;
}

double Rms(const std::vector<int16_t>& samples, int side, long from, long frames) {
  double sum = 0;
  for (long f = from; f < from + frames; ++f) sum += double(samples[f * 2 + side]) * samples[f * 2 + side];
  return std::sqrt(sum / frames);
}

class SongPlaysTest : public ::testing::Test {
protected:
  void SetUp() override {
    SelectWaveOutBackend(WaveOutBackend::NullVirtual);
    SetWaveOutCaptureSink(&Capture::Sink, &capture);
    CVirtualClock::Enable(0);
    g_Transport.ApplyStartupDefaults();
    ASSERT_TRUE(midi.AllocateTracks(g_Transport.m_TicksPerStep));
    ConnectSequencerToEngine();
  }
  void TearDown() override {
    g_Transport.Stop();
    g_Engine.Stop();
    SetWaveOutCaptureSink(nullptr, nullptr);
    CVirtualClock::Disable();
    midi.ClearAll();
    g_Transport.SetLoopMode(false);
    g_Transport.ReturnToZero();
  }
  // Starts the engine with the tones attached and, once the ring of blocks
  // runs at full length (from then on every block reaches the output after
  // the same delay), starts playback as the start key does.
  void StartPlaying() {
    {
      CLockGuard lock(g_AudioLock);
      ASSERT_TRUE(g_Engine.Start(kRate, true, 16));
      g_Engine.AttachInstrument(&tone0, 0);
      g_Engine.AttachInstrument(&tone1, 1);
      g_Engine.GetStrip(0)->SetPan(-128);  // channel 0 hard left
    }
    PlayUntil([] { return CVirtualClock::NowMs() > 300; });
    RebuildPlayList();
    g_Transport.Play();
  }
  // Lets the engine play until `done` holds (virtual time runs as fast as it mixes).
  template <typename Done>
  void PlayUntil(Done done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(done());
  }

  Capture capture;
  CGatedTone tone0, tone1;
};

}  // namespace

TEST_F(SongPlaysTest, NotesSoundOnTimePanFollowsItsLaneAndTheSongStops) {
  const int ticks0[] = {0, 432, 864};
  for (int t : ticks0) midi.AddNote(0, 60, t, t + 200, 100);
  const int ticks1[] = {1296, 1728, 2160};
  const int pans[] = {32, 64, 0};  // centre, right, left
  for (int i = 0; i < 3; ++i) {
    midi.AddNote(1, 67, ticks1[i], ticks1[i] + 300, 100);
    midi.SetController(1, 2, TARGET_STRIP, ticks1[i], pans[i]);
  }
  g_Transport.ApplySongEnd(2592);
  StartPlaying();
  PlayUntil([] { return g_Transport.GetState() == TRANSPORT_STOPPED; });
  size_t atStop = capture.Size();
  PlayUntil([&] { return capture.Size() > atStop + kRate * 2 / 2; });  // half a second more
  std::vector<int16_t> samples = capture.Samples();

  std::vector<long> left = Onsets(samples, 0);
  std::vector<long> right = Onsets(samples, 1);
  ASSERT_EQ(left.size(), 5u);   // channel 0's notes, channel 1's centred and left ones
  ASSERT_EQ(right.size(), 2u);  // channel 1's centred and right ones
  const long slack = kFramesPerBlock + 2;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(left[i] - left[0], ticks0[i] * kFramesPerMs, slack) << "channel 0 note " << i;
  }
  EXPECT_NEAR(right[0] - left[0], ticks1[0] * kFramesPerMs, slack);
  EXPECT_NEAR(right[1] - left[0], ticks1[1] * kFramesPerMs, slack);
  EXPECT_NEAR(left[3] - left[0], ticks1[0] * kFramesPerMs, slack);
  EXPECT_NEAR(left[4] - left[0], ticks1[2] * kFramesPerMs, slack);

  // The pan lane: centred, then right only, then left only.
  const long window = 2000;
  auto at = [&](int tick) { return left[0] + static_cast<long>(tick * kFramesPerMs) + 400; };
  EXPECT_NEAR(Rms(samples, 0, at(ticks1[0]), window), Rms(samples, 1, at(ticks1[0]), window), 50.0);
  EXPECT_GT(Rms(samples, 1, at(ticks1[1]), window), 1000.0);
  EXPECT_LT(Rms(samples, 0, at(ticks1[1]), window), 20.0);
  EXPECT_GT(Rms(samples, 0, at(ticks1[2]), window), 1000.0);
  EXPECT_LT(Rms(samples, 1, at(ticks1[2]), window), 20.0);
  EXPECT_EQ(g_Engine.GetStrip(1)->GetPan(), 0);

  // Nothing sounds after the song end, and the end released every note once.
  long end = left[0] + static_cast<long>(2600 * kFramesPerMs) + kFramesPerBlock;
  EXPECT_LT(Rms(samples, 0, end, static_cast<long>(samples.size() / 2) - end), 1.0);
  EXPECT_EQ(tone0.m_AllNotesOff.load(), 1);
  EXPECT_EQ(g_Sequencer.TakeReleasedButtons(), 1u << TRANSPORT_BUTTON_PLAY);
}

TEST_F(SongPlaysTest, LoopModeRepeatsTheLoop) {
  midi.AddNote(0, 60, 0, 200, 100);
  midi.AddNote(0, 62, 432, 632, 100);
  midi.AddNote(0, 64, 900, 1100, 100);  // beyond the loop: never heard
  g_Transport.SetLoop(0, 864);
  g_Transport.SetLoopMode(true);
  StartPlaying();
  uint32_t playedFrom = CVirtualClock::NowMs();
  PlayUntil([&] { return CVirtualClock::NowMs() > playedFrom + 864 * 4 + 300; });
  std::vector<int16_t> samples = capture.Samples();
  std::vector<long> onsets = Onsets(samples, 0);
  ASSERT_GE(onsets.size(), 8u);
  // Each pass holds both notes 432 ticks apart; the jump back is taken at
  // the first block past the loop end, so a pass lasts up to a block longer.
  const long slack = kFramesPerBlock + 2;
  for (size_t pass = 0; pass < 4; ++pass) {
    EXPECT_NEAR(onsets[pass * 2 + 1] - onsets[pass * 2], 432 * kFramesPerMs, slack) << "pass " << pass;
    if (pass == 0) continue;
    long length = onsets[pass * 2] - onsets[pass * 2 - 2];
    EXPECT_GE(length, 864 * kFramesPerMs - slack) << "pass " << pass;
    EXPECT_LE(length, 864 * kFramesPerMs + 2 * slack) << "pass " << pass;
  }
  EXPECT_EQ(g_Transport.GetState(), TRANSPORT_PLAYING);
}
