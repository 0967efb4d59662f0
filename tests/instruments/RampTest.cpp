/*
 * Checks the linear ramp tick by tick: SetTime fixes the step, Start and Stop pick the direction,
 * and Tick or Fill advances the level and returns it without its nine fractional bits.
 */
#include "instruments/Ramp.h"

#include <gtest/gtest.h>

#include <vector>

#include "instruments/Envelope.h"

namespace {

TEST(Ramp, TimeZeroJumpsInOneTick) {
  CRamp ramp(44100);
  ramp.SetTime(0.0);
  ramp.Start();
  EXPECT_TRUE(ramp.IsMoving());
  EXPECT_EQ(ramp.Tick(), 32767);
  EXPECT_FALSE(ramp.IsMoving());
}

TEST(Ramp, RisesAndFallsLinearlyOverItsTime) {
  CRamp ramp(44100);
  ramp.SetTime(0.01);
  EXPECT_EQ(ramp.m_Step, static_cast<int>(LEVEL_FULL / 441.0));
  ramp.Start();
  int n = 0;
  while (ramp.IsMoving() && n < 1000) {
    ramp.Tick();
    ++n;
  }
  EXPECT_EQ(n, 442);  // the truncated step needs one tick more than 441
  EXPECT_EQ(ramp.m_Current, LEVEL_FULL);
  ramp.Stop();
  std::vector<int> down(500);
  ramp.Fill(down.data(), 500);
  // A level is stepped before it is stored, so index 219 holds the result of 220 ticks.
  EXPECT_EQ(down[219], (LEVEL_FULL - 220 * ramp.m_Step) >> 9);
  EXPECT_EQ(down[499], 0);
  EXPECT_FALSE(ramp.IsMoving());
}

TEST(Ramp, JumpAndTargetsAtTheCurrentLevelDoNotMove) {
  CRamp ramp(44100);
  ramp.Jump(1000 << 9);
  EXPECT_FALSE(ramp.IsMoving());
  EXPECT_EQ(ramp.Tick(), 1000);
  ramp.SetTarget(1000 << 9);
  EXPECT_FALSE(ramp.IsMoving());
  ramp.SetTarget(0);
  EXPECT_TRUE(ramp.IsMoving());
  // With the level already at zero, Stop has no distance to cover.
  ramp.Jump(0);
  ramp.Stop();
  EXPECT_FALSE(ramp.IsMoving());
}

}  // namespace
