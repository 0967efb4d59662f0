/*
 * Drives a chorus through page events, loaded bodies and fully wet blocks, then compares samples,
 * parameters and saved bytes. The effect subtracts a tap of past input from the halved input, so
 * simple signals expose the age of the tap. Each test sets the sample rate before it sends or
 * loads anything.
 */
#include "effects/Chorus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EffectTestSupport.h"

namespace {

TEST(ChorusTest, WidthZeroTapsThePreviousSample) {
  CChorus chorus;
  ASSERT_TRUE(chorus.SetSampleRate(44100));
  Send(chorus, 2, 0);   // width
  Send(chorus, 3, 64);  // depth: half input minus half tap
  const std::vector<int32_t> in = {100, 300, -700, 5000, 21};
  const std::vector<int32_t> out = Wet(chorus, in);
  // For i = 2 the input is -700 and the previous one 300, so the output is -350 - 150 = -500. The
  // first sample has no predecessor and sees 0.
  for (size_t i = 0; i < in.size(); ++i) {
    const int32_t previous = i ? in[i - 1] : 0;
    EXPECT_EQ(out[i], (in[i] >> 1) - (previous >> 1)) << i;
  }
}

TEST(ChorusTest, TapAgeStaysWithinEightTimesWidthPlusOne) {
  CChorus chorus;
  ASSERT_TRUE(chorus.SetSampleRate(44100));
  Send(chorus, 1, 64);  // fastest sweep
  Send(chorus, 2, 64);
  Send(chorus, 3, 64);
  const std::vector<int32_t> out = Wet(chorus, Impulse(3000, 30000));
  EXPECT_EQ(out[0], 15000);
  int echoes = 0;
  // Only input 0 is nonzero, so a nonzero output at index i means the tap read a sample i places
  // old. The limit here is 8 x 64 + 1 = 513.
  for (size_t i = 1; i < out.size(); ++i) {
    if (out[i] != 0) ++echoes;
    if (i > 8 * 64 + 1) {
      ASSERT_EQ(out[i], 0) << i;
    }
  }
  EXPECT_GT(echoes, 0);
}

TEST(ChorusTest, LoadedSpeedTakesEffectAtOnce) {
  CChorus chorus;
  ASSERT_TRUE(chorus.SetSampleRate(44100));
  LoadBody(chorus, Body().I32(10).I32(20).F32(64.0f));
  Wet(chorus, {0});
  // 2 Hz through a 128-entry table: (128 << 15) x 2 / 44100
  EXPECT_EQ(chorus.Oscillator()->m_Increment, static_cast<int>((128 << 15) * 2.0 / 44100));
  EXPECT_EQ(chorus.Width(), 10);
  EXPECT_EQ(chorus.Depth(), 20);
  EXPECT_EQ(Desc(chorus, 1)->value, 64.0f);
}

TEST(ChorusTest, HostileBodyIsClampedAndSaved) {
  const struct {
    int32_t width, depth;
    float speed;
    int expectWidth, expectDepth;
    float expectSpeed;
  } cases[] = {
      {-5, 1000, NAN, 0, 64, 8.0f},
      {99, -1, -5.0f, 64, 0, 0.0f},
      {32, 32, 1e30f, 32, 32, 64.0f},
      {12, 40, 2.5f, 12, 40, 2.5f},  // the speed keeps its fraction
  };
  for (const auto& c : cases) {
    CChorus chorus;
    ASSERT_TRUE(chorus.SetSampleRate(22050));
    LoadBody(chorus, Body().I32(c.width).I32(c.depth).F32(c.speed));
    EXPECT_EQ(chorus.Width(), c.expectWidth);
    EXPECT_EQ(chorus.Depth(), c.expectDepth);
    EXPECT_EQ(chorus.Speed(), c.expectSpeed);
    for (int32_t v : Wet(chorus, std::vector<int32_t>(4000, 2000000000))) ASSERT_LE(v, 32767);
    BodyFile saved;
    ASSERT_TRUE(chorus.Save(saved.get()));
    EXPECT_EQ(saved.Contents(), Body().I32(c.expectWidth).I32(c.expectDepth).F32(c.expectSpeed).bytes());
  }
}

}  // namespace
