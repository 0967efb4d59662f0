// The metronome heard through Mix: steps, levels from the volume
// preference, no restart while sounding, stereo, saturation, and the
// program's own click resource.
#include "audio/Metronome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "audio/Settings.h"
#include "platform/Clock.h"
#include "platform/WaveOut.h"

namespace {

// A click of `length` samples, all `value`, at 8000 Hz.
void UseFlatClick(CMetronome& m, unsigned length, int16_t value) {
  // A failed ASSERT here leaves only this helper, not the calling test. It stops the fill below
  // from writing through a buffer that was not created.
  ASSERT_TRUE(m.m_Click.CreateSilent(length));
  std::fill(m.m_Click.m_Data, m.m_Click.m_Data + length, value);
  m.m_Click.m_Rate = 8000;
}

class Metronome : public testing::Test {
protected:
  // g_Settings is shared by the whole program, so a volume set in one test would carry over into
  // the next.
  void TearDown() override { g_Settings.m_MetronomeVolume = 32; }
};

}  // namespace

TEST_F(Metronome, TheClickResourceIsShortEightBitMonoAt8000Hz) {
  CSample click;
  ASSERT_TRUE(click.LoadWaveResource("METRONOME"));
  EXPECT_TRUE(click.m_Is8Bit);
  EXPECT_FALSE(click.m_IsStereo);
  EXPECT_EQ(click.m_Rate, 8000);
  EXPECT_EQ(click.m_Length, 468u);
  CMetronome m;
  // Setting the output rate also loads the click, which is why tests with a flat click replace it
  // only after this call.
  ASSERT_TRUE(m.SetSampleRate(44100));
  ASSERT_TRUE(m.m_Click.HasData());
  EXPECT_FALSE(m.m_Click.m_Is8Bit);
  int peak = 0;
  for (unsigned i = 0; i < m.m_Click.m_Length; ++i) peak = std::max(peak, std::abs(int(m.m_Click.m_Data[i])));
  EXPECT_GT(peak, 16000);  // a clearly audible tick
}

TEST_F(Metronome, StepFollowsTheOutputRateAndTheClickPlaysToItsEnd) {
  struct Case {
    int rate;
    int64_t step;
  };
  for (Case c : {Case{44100, 46}, Case{22050, 92}}) {
    CMetronome m;
    m.SetSampleRate(c.rate);
    g_Settings.m_MetronomeVolume = 64;
    m.Trigger(true);
    ASSERT_TRUE(m.m_Playing);
    // The step is in 1/256 of a click sample per output frame: 8000 * 256 / 44100 = 46.4, cut to
    // 46.
    EXPECT_EQ(m.m_Step, c.step);
    // Nearest lower sample, scaled by the level, until the position passes the end.
    const int64_t frames = (468 * 256 + c.step - 1) / c.step - 1;
    // frames is 2604 at step 46 and 1302 at step 92. The ten extra frames show that nothing is
    // added after the end.
    std::vector<int16_t> block(frames + 10, 0);
    // Mix still reports sound for the block in which the click ends; the next call returns false.
    EXPECT_TRUE(m.Mix(block.data(), static_cast<unsigned>(block.size()), false));
    EXPECT_FALSE(m.m_Playing);
    for (int64_t f = 0; f < frames; ++f) ASSERT_EQ(block[f], m.m_Click.m_Data[(f * c.step) >> 8]) << f;
    for (size_t f = frames; f < block.size(); ++f) ASSERT_EQ(block[f], 0) << f;
    EXPECT_FALSE(m.Mix(block.data(), 10, false));
  }
}

TEST_F(Metronome, LevelsFollowTheVolumeAtTheTrigger) {
  struct Case {
    int volume, accent, beat;
  };
  for (Case c : {Case{64, 64, 24}, Case{32, 32, 12}, Case{0, 0, 0}}) {
    g_Settings.m_MetronomeVolume = c.volume;
    for (bool accent : {true, false}) {
      // A fresh metronome for each level, because a trigger is ignored while a click is sounding.
      CMetronome m;
      m.SetSampleRate(44100);
      UseFlatClick(m, 100, 6400);
      m.Trigger(accent);
      int level = accent ? c.accent : c.beat;
      EXPECT_EQ(m.m_Level, level);
      int16_t block[4] = {};
      EXPECT_TRUE(m.Mix(block, 4, false));  // silent at volume 0, but still running
      // 6400 is a multiple of 64, so rounding plays no part: level 24 gives 2400, level 12 gives
      // 1200.
      EXPECT_EQ(block[0], 6400 * level / 64);
      EXPECT_TRUE(m.m_Playing);
    }
  }
}

TEST_F(Metronome, ABeatDuringAClickIsIgnored) {
  g_Settings.m_MetronomeVolume = 64;
  CMetronome m;
  m.SetSampleRate(44100);
  UseFlatClick(m, 100, 6400);
  m.Trigger(false);
  int16_t block[20] = {};
  m.Mix(block, 20, false);
  const int64_t pos = m.m_Pos;
  m.Trigger(true);
  // Still the plain beat's level; an accepted accent would have made it 64.
  EXPECT_EQ(m.m_Level, 24);
  EXPECT_EQ(m.m_Pos, pos);
  // Once it has ended the next beat clicks again.
  std::vector<int16_t> rest(1000);
  // The click spans 100 * 256 = 25600 position units and 1000 frames advance 46000, so it ends
  // inside this block.
  m.Mix(rest.data(), 1000, false);
  m.Trigger(true);
  EXPECT_EQ(m.m_Level, 64);
  EXPECT_EQ(m.m_Pos, 0);
}

TEST_F(Metronome, StereoGetsTheClickOnBothSidesAndSaturates) {
  g_Settings.m_MetronomeVolume = 64;
  CMetronome m;
  m.SetSampleRate(44100);
  UseFlatClick(m, 100, 1000);
  m.Trigger(true);
  int16_t block[8] = {32700, -5, 32700, 100, -32768, 0, 0, 0};
  EXPECT_TRUE(m.Mix(block, 4, true));
  // Level 64 is full gain, so each sample rises by 1000; 32700 would reach 33700 and stops at
  // 32767.
  const int16_t want[8] = {32767, 995, 32767, 1100, -31768, 1000, 1000, 1000};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], want[i]) << i;
}

TEST_F(Metronome, NoClickMeansNoSound) {
  CMetronome m;  // never prepared: no click loaded
  m.Trigger(true);
  EXPECT_FALSE(m.m_Playing);
  int16_t block[4] = {1, 2, 3, 4};
  // The count is in frames: two stereo frames cover all four samples.
  EXPECT_FALSE(m.Mix(block, 2, true));
  EXPECT_EQ(block[3], 4);
}

namespace {

// What the null device played.
struct Played {
  // Called from the mixing thread while the test waits in First, so samples is touched only under
  // the mutex.
  static void Sink(void* context, const int16_t* data, uint32_t count) {
    auto* self = static_cast<Played*>(context);
    std::lock_guard<std::mutex> guard(self->mutex);
    self->samples.insert(self->samples.end(), data, data + count);
    self->grown.notify_all();
  }
  // Counts samples, not frames. After 30 seconds it returns what has arrived, so the caller must
  // check the size.
  std::vector<int16_t> First(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    grown.wait_for(lock, std::chrono::seconds(30), [&] { return samples.size() >= count; });
    return std::vector<int16_t>(samples.begin(), samples.begin() + std::min(count, samples.size()));
  }
  std::mutex mutex;
  std::condition_variable grown;
  std::vector<int16_t> samples;
};

}  // namespace

TEST_F(Metronome, TheEngineMixesAnAccentedClickIntoBothChannels) {
  Played played;
  SelectWaveOutBackend(WaveOutBackend::NullVirtual);
  SetWaveOutCaptureSink(&Played::Sink, &played);
  CVirtualClock::Enable(0);
  // Must precede MetronomeClick, since the level is fixed at the trigger.
  g_Settings.m_MetronomeVolume = 64;
  {
    CLockGuard lock(g_AudioLock);  // the first mix already hears the click
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
    g_Engine.SetMetronome(true);
    g_Engine.MetronomeClick(true);
  }
  const size_t frames = 4000;
  std::vector<int16_t> out = played.First(2 * frames);
  // Stopped before the sink is removed and while played still exists, because the sink writes into
  // it.
  g_Engine.Stop();
  g_Engine.SetMetronome(false);
  SetWaveOutCaptureSink(nullptr, nullptr);
  CVirtualClock::Disable();
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  ASSERT_EQ(out.size(), 2 * frames);
  const CMetronome& m = g_Engine.GetMetronome();
  const size_t clickFrames = (468 * 256 + 45) / 46 - 1;
  std::vector<int> click(clickFrames);
  for (size_t f = 0; f < clickFrames; ++f) click[f] = m.m_Click.m_Data[(f * 46) >> 8];
  // The device's first, silent pass comes before the first mixed block.
  size_t firstSound = 0, firstHeard = 0;
  while (click[firstSound] == 0) ++firstSound;
  while (firstHeard < frames && out[2 * firstHeard] == 0) ++firstHeard;
  // The click may begin with zeros, so its start lies firstSound frames before the first sound
  // heard. Without this check the unsigned subtraction below could wrap.
  ASSERT_GE(firstHeard, firstSound);
  // A start below 200 leaves over 3800 frames to compare, enough for the 2604 of the click and the
  // silence after it.
  ASSERT_LT(firstHeard, 200u);
  const size_t start = firstHeard - firstSound;
  for (size_t f = 0; f + start < frames; ++f) {
    int want = f < clickFrames ? click[f] : 0;
    ASSERT_EQ(out[2 * (start + f)], want) << f;
    ASSERT_EQ(out[2 * (start + f) + 1], want) << f;
  }
}
