/*
 * Pins the do-nothing behaviour that effects inherit from the root class.
 */
#include "effects/Effect.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectDefaultsTest, TheRootEffectLeavesEverythingAsItIs) {
  CEffect effect;
  EXPECT_STREQ(effect.m_Name, "Unknown");
  EXPECT_STREQ(effect.m_GroupLabel, "Group");
  EXPECT_TRUE(effect.HandleEvent(nullptr));
  ParamDesc marker{};
  ParamDesc* first = &marker;
  int count = 0;
  EXPECT_TRUE(effect.GetPage(&first, &count));  // true, yet no page: outputs untouched
  EXPECT_EQ(first, &marker);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(effect.SetSampleRate(22050));
  EXPECT_EQ(effect.m_SampleRate, 22050);
  EXPECT_EQ(effect.ProcessSample(1234), 0);
  int32_t block[3] = {1, -2, 3};
  // Mixing at amount 64 with ProcessSample's 0 would turn -2 into 0, so the unchanged value shows
  // that the root ProcessBlock does not mix.
  effect.ProcessBlock(block, 3, 64);
  EXPECT_EQ(block[1], -2);
  EXPECT_TRUE(effect.Load(nullptr));
  EXPECT_TRUE(effect.Save(nullptr));
}

}  // namespace
