/*
 * Drives the envelope one tick at a time and checks its level, step sizes and state. The settings
 * turn times into a level change per tick; Trigger starts the attack, which runs into decay and
 * then sustain, and Release starts the fade to the finished state. TicksUntil measures how long a
 * stage lasts, so its length can be compared with the time set at 44100 ticks per second.
 */
#include "instruments/Envelope.h"

#include <gtest/gtest.h>

namespace {

constexpr int RATE = 44100;

// Ticks until the envelope reaches the given state (or a limit).
int TicksUntil(CEnvelope& env, int state, int limit = 10 * RATE) {
  // At least one tick is made, even if the state is already reached. The -1 after a timeout fails
  // the comparisons on tick counts.
  for (int n = 1; n <= limit; ++n) {
    env.Tick();
    if (env.m_State == state) return n;
  }
  return -1;
}

TEST(Envelope, ZeroAttackReachesFullLevelAtTheFortyFourthTick) {
  CEnvelope env;
  env.SetAttack(0.0);
  EXPECT_EQ(env.m_AttackStep, 380435);
  env.Trigger();
  for (int n = 1; n < 44; ++n) {
    env.Tick();
    ASSERT_EQ(env.m_Level, 380435 * n);
  }
  // This tick lands on full level itself: 44 * 380435 = 16739140 would give only 32693 after >> 9.
  EXPECT_EQ(env.Tick(), 32767);
  EXPECT_EQ(env.m_Level, LEVEL_FULL);
  EXPECT_EQ(env.m_State, CEnvelope::DECAY);
}

TEST(Envelope, StageTimesBelowAMillisecondUseAMillisecond) {
  struct Case {
    double seconds;
    int step;
  } cases[] = {{0.0005, 380435}, {-1.0, 380435}, {0.001, 380435}, {0.01, 38043}};
  for (const Case& c : cases) {
    CEnvelope env;
    // The release step is scaled by the sustain level; full sustain makes it equal to the other
    // two.
    env.SetSustain(1.0);
    env.SetAttack(c.seconds);
    env.SetDecay(c.seconds);
    env.SetRelease(c.seconds);
    EXPECT_EQ(env.m_AttackStep, c.step) << c.seconds;
    EXPECT_EQ(env.m_DecayStep, c.step) << c.seconds;
    EXPECT_EQ(env.m_ReleaseStep, c.step) << c.seconds;
  }
}

TEST(Envelope, DecaysToSustainHoldsAndReleasesOverTheReleaseTime) {
  CEnvelope env;
  env.SetADSR(0.01, 0.02, 0.5, 0.1);
  EXPECT_EQ(env.m_ReleaseStep, static_cast<int>(8388607 / (RATE * 0.1)));
  env.Trigger();
  int attack = TicksUntil(env, CEnvelope::DECAY);
  EXPECT_NEAR(attack, 441, 2);
  int decay = TicksUntil(env, CEnvelope::SUSTAIN);
  EXPECT_NEAR(decay, 441, 2);  // half the span in the decay time of the full span
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(env.Tick(), 8388607 >> 9);
  env.Release();
  int release = TicksUntil(env, CEnvelope::FINISHED);
  EXPECT_NEAR(release, 4410, 2);
  EXPECT_EQ(env.Tick(), 0);
}

// The release step covers a quarter of the range in 441 ticks, and so the whole range in about
// 1764.
TEST(Envelope, ReleaseDuringAttackFadesFromTheLevelAtTheSustainRate) {
  CEnvelope env;
  env.SetADSR(0.0, 0.1, 0.25, 0.01);
  env.Trigger();
  TicksUntil(env, CEnvelope::DECAY);
  env.Release();
  EXPECT_EQ(env.m_State, CEnvelope::RELEASE);
  EXPECT_EQ(env.m_Gate, 0);
  // From full level the fade takes four release times.
  EXPECT_NEAR(TicksUntil(env, CEnvelope::FINISHED), 4 * 441, 4);
}

TEST(Envelope, ZeroSustainEndsAtTheNextTickAfterRelease) {
  CEnvelope env;
  env.SetADSR(0.0, 0.001, 0.0, 1.0);
  EXPECT_EQ(env.m_ReleaseStep, 0);
  env.Trigger();
  TicksUntil(env, CEnvelope::SUSTAIN);
  env.Release();
  EXPECT_EQ(env.Tick(), 0);
  EXPECT_TRUE(env.Finished());
}

TEST(Envelope, UnusableSettingsStayInsideTheLevelRange) {
  CEnvelope env;
  env.SetSampleRate(0);
  env.SetAttack(0.5);
  // With no usable rate the attack covers the full range in a single tick.
  EXPECT_EQ(env.m_AttackStep, LEVEL_FULL);
  env.SetSampleRate(RATE);
  env.SetSustain(7.0);
  EXPECT_EQ(env.m_SustainLevel, LEVEL_FULL);
  env.SetSustain(-1.0);
  EXPECT_EQ(env.m_SustainLevel, 0);
}

}  // namespace
