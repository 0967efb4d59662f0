#include "effects/Gapper.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "EffectTestSupport.h"

namespace {

constexpr int TABLE = 1024 << 15;  // one oscillator cycle in phase units

void Bar(CGapper& gapper, int ms) { Send(gapper, CGapper::SYNC_ID, 0, static_cast<uint16_t>(ms)); }

TEST(GapperTest, PeriodIsTheBarShiftedBySpeed) {
  const struct {
    int speed, barMs, rate, period;
  } cases[] = {
      {0, 500, 44100, 22050},  // one cycle per bar, 2 Hz
      {2, 500, 44100, 5512},   // four cycles per bar
      {4, 2000, 22050, 2756},
      {0, 65535, 44100, 2890093},  // the longest bar the notification carries
  };
  for (const auto& c : cases) {
    CGapper gapper;
    ASSERT_TRUE(gapper.SetSampleRate(c.rate));
    Send(gapper, 1, static_cast<float>(c.speed));
    Bar(gapper, c.barMs);
    EXPECT_EQ(gapper.Period(), c.period);
    const int64_t perPeriod = static_cast<int64_t>(gapper.Oscillator()->m_Increment) * c.period;
    EXPECT_NEAR(static_cast<double>(perPeriod), TABLE, c.period) << c.speed;  // one cycle per period
  }
}

TEST(GapperTest, BarRestartsTheCycleAtTheDelayPhase) {
  CGapper gapper;
  ASSERT_TRUE(gapper.SetSampleRate(44100));
  Send(gapper, 1, 0);   // one cycle per bar
  Send(gapper, 2, 32);  // starting half-way through it
  Bar(gapper, 500);
  Wet(gapper, std::vector<int32_t>(30000, 1));
  EXPECT_EQ(gapper.Oscillator()->m_Cycles, 1);
  Bar(gapper, 500);
  EXPECT_EQ(gapper.Oscillator()->m_Cycles, 0);
  EXPECT_EQ(gapper.Oscillator()->m_Phase, TABLE / 2);
}

TEST(GapperTest, ZeroPeriodKeepsTheLastFrequency) {
  CGapper gapper;
  ASSERT_TRUE(gapper.SetSampleRate(44100));
  Bar(gapper, 500);  // speed 1: two cycles per bar
  const int increment = gapper.Oscillator()->m_Increment;
  Bar(gapper, 0);
  EXPECT_EQ(gapper.Period(), 11025);
  EXPECT_EQ(gapper.Oscillator()->m_Increment, increment);
}

// Sums |output| per oscillator cycle for a steady input at speed 4.
std::vector<int64_t> LevelPerStep(CGapper& gapper, int steps) {
  std::vector<int64_t> level(static_cast<size_t>(steps), 0);
  for (;;) {
    const int step = gapper.Oscillator()->m_Cycles;
    if (step >= steps) return level;
    int32_t x = 10000;
    gapper.ProcessBlock(&x, 1, 64);
    level[static_cast<size_t>(step)] += std::abs(x);
  }
}

TEST(GapperTest, PatternTwoGapsEveryFourthCycle) {
  CGapper::ResetSharedGate();
  CGapper gapper;
  ASSERT_TRUE(gapper.SetSampleRate(44100));
  Send(gapper, 1, 4);
  Send(gapper, 8, 1);  // P2
  Bar(gapper, 1000);
  const std::vector<int64_t> level = LevelPerStep(gapper, 16);
  for (int step = 0; step < 16; ++step) {
    if (step % 4 == 3)
      EXPECT_LT(level[step] * 20, level[0]) << step;
    else
      EXPECT_GT(level[step] * 2, level[0]) << step;
  }
}

TEST(GapperTest, GappersShareTheGate) {
  CGapper::ResetSharedGate();
  CGapper patterned, plain;
  ASSERT_TRUE(patterned.SetSampleRate(44100));
  ASSERT_TRUE(plain.SetSampleRate(44100));
  Send(patterned, 1, 4);
  Send(patterned, 8, 1);  // P2: step 3 is a gap
  Bar(patterned, 1000);
  Bar(plain, 1000);
  while (patterned.Oscillator()->m_Cycles < 3) {
    int32_t x = 10000;
    patterned.ProcessBlock(&x, 1, 64);
  }
  // The other channel's gapper runs next and leaves its output in the gate.
  int32_t other = 20000;
  plain.ProcessBlock(&other, 1, 64);
  ASSERT_NE(other, 0);
  int32_t x = 10000;
  patterned.ProcessBlock(&x, 1, 64);
  EXPECT_EQ(x, (63 * other) >> 6);  // held and faded by one step
}

TEST(GapperTest, HostileBodyIsClampedAndTheRateSurvivesAWaveformChange) {
  CGapper gapper;
  ASSERT_TRUE(gapper.SetSampleRate(44100));
  Bar(gapper, 500);
  const int increment = gapper.Oscillator()->m_Increment;
  LoadBody(gapper, Body().I32(9).I32(99).I32(-1).I32(77));
  EXPECT_EQ(gapper.Waveform(), 3);
  EXPECT_EQ(gapper.Speed(), 4);
  EXPECT_EQ(gapper.Delay(), 0);
  EXPECT_EQ(gapper.Pattern(), 4);
  EXPECT_EQ(gapper.Oscillator()->m_Shape, 3);
  EXPECT_EQ(gapper.Oscillator()->m_Increment, increment);
  for (int id = 3; id <= 10; ++id) EXPECT_EQ(Desc(gapper, id)->value, (id == 5 || id == 10) ? 1.0f : 0.0f);
  Bar(gapper, 500);  // the loaded speed applies from the next bar
  EXPECT_EQ(gapper.Period(), 22050 >> 4);
  Wet(gapper, std::vector<int32_t>(3000, 2000000000));
  BodyFile saved;
  ASSERT_TRUE(gapper.Save(saved.get()));
  EXPECT_EQ(saved.Contents(), Body().I32(3).I32(4).I32(0).I32(4).bytes());
}

TEST(GapperTest, ReplayedValuesReachSpeedDelayAndPatternButNotTheWaveform) {
  CGapper gapper;
  ASSERT_TRUE(gapper.SetSampleRate(44100));
  const CLfo* oscillator = gapper.Oscillator();
  Replay(gapper, 4, 1);   // waveform: no controller lane, and it would allocate
  Replay(gapper, 1, 64);  // speed, clamped
  Replay(gapper, 2, 64);  // delay, clamped
  Replay(gapper, 9, 1);   // P3
  EXPECT_EQ(gapper.Waveform(), 1);
  EXPECT_EQ(gapper.Oscillator(), oscillator);
  EXPECT_EQ(gapper.Speed(), 4);
  EXPECT_EQ(gapper.Delay(), 63);
  EXPECT_EQ(gapper.Pattern(), 3);
}

TEST(GapperTest, UnattachedGapperPassesTheInput) {
  CGapper gapper;
  Bar(gapper, 500);
  EXPECT_EQ(Wet(gapper, {123, -456}), (std::vector<int32_t>{123, -456}));
}

}  // namespace
