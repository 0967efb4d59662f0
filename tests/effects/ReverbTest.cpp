/*
 * Checks a reverb built from parallel combs: their lengths and gains, the timing of their echoes,
 * and the limits on loaded settings. Time sets the longest comb and the others follow from it,
 * room size sets the gains, and brightness scales what the combs deliver. Tests change one or two
 * settings by event, or all four through a body.
 */
#include "effects/Reverb.h"

#include <gtest/gtest.h>

#include "EffectTestSupport.h"

namespace {

TEST(ReverbTest, CombLengthsAndGainsFollowTimeAndRoom) {
  CReverb reverb;
  ASSERT_TRUE(reverb.SetSampleRate(44100));
  Send(reverb, 3, 0);  // room size 0: comb 0 keeps 0.7 per pass
  // The default time of 30 ms at 44100 Hz gives 1323 samples. Each further comb is about 0.891
  // times as long as the one before.
  EXPECT_EQ(reverb.BaseLength(), 1323);
  const int lengths[] = {1323, 1178, 1050, 935, 833, 742};
  for (int i = 0; i < CReverb::COMBS; ++i) EXPECT_EQ(reverb.CombLength(i), lengths[i]) << i;
  // Gains are scaled by 4096, so 0.7 becomes 2867 after truncation.
  EXPECT_EQ(reverb.CombGain(0), 2867);
  // Every comb loses the same fraction per sample, so shorter combs keep more per pass.
  for (int i = 1; i < CReverb::COMBS; ++i) EXPECT_GT(reverb.CombGain(i), reverb.CombGain(i - 1));
}

TEST(ReverbTest, ImpulseEchoesAtTheCombLengths) {
  CReverb reverb;
  ASSERT_TRUE(reverb.SetSampleRate(44100));
  Send(reverb, 4, 64);  // brightness 64 passes the comb mix unchanged
  Send(reverb, 3, 0);
  const std::vector<int32_t> out = Wet(reverb, Impulse(1400, 8192));
  EXPECT_EQ(out[0], 8192);
  EXPECT_EQ(out[1], 0);
  // The shortest comb (742) answers first: (8192 x feedback 32) >> 8.
  EXPECT_EQ(out[741], 0);
  EXPECT_EQ(out[742], 1024);
}

TEST(ReverbTest, BrightnessZeroSilencesTheWetSignal) {
  CReverb reverb;
  ASSERT_TRUE(reverb.SetSampleRate(44100));
  Send(reverb, 4, 0);
  // 3000 samples outlast the longest comb of 1323, so the combs are already answering while the
  // wet share must still be 0. At amount 16 the dry share is 12000 x 48 / 64 = 9000.
  std::vector<int32_t> block(3000, 12000);
  reverb.ProcessBlock(block.data(), static_cast<unsigned>(block.size()), 16);
  for (int32_t v : block) ASSERT_EQ(v, 12000 * 48 / 64);  // only the dry share is left
}

TEST(ReverbTest, HostileBodyIsClampedAndStaysPlayable) {
  struct Case {
    int32_t time, feedback, room, brightness;
    int expect[4];
  } cases[] = {
      {40, 20, 10, 30, {40, 20, 10, 30}},
      {1000, 1000000, 99, 500, {100, 64, 64, 64}},
      {0, -5, -1, -64, {1, 0, 0, 0}},
      {-2000000000, 64, 64, 64, {1, 64, 64, 64}},
  };
  for (const Case& c : cases) {
    CReverb reverb;
    ASSERT_TRUE(reverb.SetSampleRate(22050));
    LoadBody(reverb, Body().I32(c.time).I32(c.feedback).I32(c.room).I32(c.brightness));
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(Desc(reverb, id)->value, c.expect[id - 1]) << id;
    for (int i = 0; i < CReverb::COMBS; ++i) {
      EXPECT_GE(reverb.CombLength(i), 1);
      // 2205 samples are the longest allowed time, 100 ms at 22050 Hz.
      EXPECT_LE(reverb.CombLength(i), 2205);
      EXPECT_LT(reverb.CombGain(i), 4096);  // every comb decays
    }
    // Full feedback and room size with a huge steady input are the hardest case for the combs, and
    // the wet output must still fit 16 bits.
    for (int32_t v : Wet(reverb, std::vector<int32_t>(20000, 2000000000))) {
      ASSERT_LE(v, 32767);
      ASSERT_GE(v, -32768);
    }
    BodyFile saved;
    ASSERT_TRUE(reverb.Save(saved.get()));
    EXPECT_EQ(saved.Contents(), Body().I32(c.expect[0]).I32(c.expect[1]).I32(c.expect[2]).I32(c.expect[3]).bytes());
  }
}

}  // namespace
