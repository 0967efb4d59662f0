/*
 * Sets a distortion's level by event, attach or body and checks the threshold, the output samples
 * and the saved bytes. A higher level lowers the threshold that positive samples are cut to before
 * doubling.
 */
#include "effects/Distortion.h"

#include <gtest/gtest.h>

#include "EffectTestSupport.h"

namespace {

TEST(DistortionTest, ThresholdFallsWithLevel) {
  // Levels clamp to 0..127, so 500 gives the same threshold as 127, and -9 the same as 0.
  const struct {
    int level, threshold;
  } cases[] = {{0, 32768}, {32, 23043}, {64, 8014}, {127, 128}, {500, 128}, {-9, 32768}};
  for (const auto& c : cases) {
    CDistortion distortion;
    ASSERT_TRUE(distortion.SetSampleRate(44100));
    Send(distortion, 1, static_cast<float>(c.level));
    EXPECT_EQ(distortion.Threshold(), c.threshold) << c.level;
  }
}

TEST(DistortionTest, OnlyThePositiveSideIsLimitedAndAllIsDoubled) {
  CDistortion distortion;
  ASSERT_TRUE(distortion.SetSampleRate(44100));
  // Level 127 means threshold 128: 1000 is cut to 128 and doubled to 256, while -1000 becomes
  // -2000. The last input would double to -4000000000 and saturates at the 32-bit minimum.
  Send(distortion, 1, 127);
  EXPECT_EQ(Wet(distortion, {1000, -1000, 100, 0, -2000000000}),
            (std::vector<int32_t>{256, -2000, 200, 0, -2147483647 - 1}));
}

TEST(DistortionTest, PageShowsOnlyLevelAndAttachSetsLevel32) {
  CDistortion distortion;
  ParamDesc* first = nullptr;
  int count = 0;
  distortion.GetPage(&first, &count);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(first[1].label, "Level");
  EXPECT_EQ(first[1].value, 64);
  ASSERT_TRUE(distortion.SetSampleRate(22050));
  // The pointer from before the attach shows the new value, so the descriptor is updated in place.
  EXPECT_EQ(first[1].value, 32);
  EXPECT_EQ(distortion.Threshold(), 23043);
}

TEST(DistortionTest, BodyHoldsTheLevelOnly) {
  CDistortion distortion;
  ASSERT_TRUE(distortion.SetSampleRate(44100));
  Send(distortion, 2, 7);  // the type is not part of the body
  LoadBody(distortion, Body().I32(1000000));
  EXPECT_EQ(distortion.Level(), 127);
  BodyFile saved;
  ASSERT_TRUE(distortion.Save(saved.get()));
  EXPECT_EQ(saved.Contents(), Body().I32(127).bytes());
}

}  // namespace
