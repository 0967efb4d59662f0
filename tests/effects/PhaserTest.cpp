#include "effects/Phaser.h"

#include <gtest/gtest.h>

#include "EffectTestSupport.h"

namespace {

TEST(PhaserTest, CoefficientAtTheBottomOfTheSweep) {
  const struct {
    int rate, k;
  } cases[] = {
      {44100, 15527},  // c = 440 Hz
      {22050, 14713},  // the sweep is doubled: c = 880
  };
  for (const auto& c : cases) {
    CPhaser phaser;
    ASSERT_TRUE(phaser.SetSampleRate(c.rate));
    // The rate must be 0 first, so that the phase written next is not moved on by the sweep.
    Send(phaser, 1, 0);  // stop the sweep
    phaser.Oscillator()->m_Phase = 768 << 15;  // the sine's lowest entry
    Wet(phaser, {0});
    EXPECT_EQ(phaser.Coefficient(), c.k) << c.rate;
  }
}

TEST(PhaserTest, DepthZeroPassesTheInputAndDepthAddsThePhasedSignal) {
  CPhaser dry, wet;
  ASSERT_TRUE(dry.SetSampleRate(44100));
  ASSERT_TRUE(wet.SetSampleRate(44100));
  Send(dry, 3, 0);
  std::vector<int32_t> tone(2000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i % 40 < 20) ? 8000 : -8000;
  // Even at a fully wet amount, depth 0 must return the square wave bit for bit, since the
  // effect's own output includes the input.
  EXPECT_EQ(Wet(dry, tone), tone);
  EXPECT_NE(Wet(wet, tone), tone);
}

TEST(PhaserTest, SettersClampAndTheBodyKeepsItsOrder) {
  CPhaser phaser;
  ASSERT_TRUE(phaser.SetSampleRate(44100));
  LoadBody(phaser, Body().I32(-5).I32(1000000).I32(10));
  EXPECT_EQ(phaser.Rate(), 0);
  EXPECT_EQ(phaser.Feedback(), 64);
  EXPECT_EQ(phaser.Depth(), 10);
  EXPECT_EQ(Desc(phaser, 2)->value, 64);
  Replay(phaser, 1, 1e9f);
  EXPECT_EQ(phaser.Rate(), 64);
  // Full feedback on an unclipped block stays defined.
  Wet(phaser, std::vector<int32_t>(20000, 2000000000));
  BodyFile saved;
  ASSERT_TRUE(phaser.Save(saved.get()));
  // The body order is rate, feedback, depth. The rate is 64 from the replayed event, not the 0
  // that the load was clamped to.
  EXPECT_EQ(saved.Contents(), Body().I32(64).I32(64).I32(10).bytes());
}

// Whole blocks give what sample after sample gives, where the chain stays in
// range and where it is driven to its clamps (full feedback on full-scale
// input), and across a block that starts quiet and ends clipped.
TEST(PhaserTest, BlocksMatchSampleAfterSample) {
  const auto tone = [](size_t length, int32_t quiet, int32_t loud, size_t loudFrom) {
    std::vector<int32_t> samples(length);
    for (size_t i = 0; i < length; ++i) samples[i] = (i % 37 < 18 ? 1 : -1) * (i < loudFrom ? quiet : loud);
    return samples;
  };
  const struct {
    const char* what;
    int feedback;
    std::vector<int32_t> input;
  } cases[] = {
      {"in range", 48, tone(3000, 8000000, 8000000, 0)},
      {"clamped", 64, tone(3000, 2000000000, 2000000000, 0)},
      {"quiet, then clamped", 64, tone(3000, 5000, 2000000000, 1700)},
  };
  for (const auto& c : cases) {
    for (int rate : {44100, 22050}) {
      CPhaser block, single;
      ASSERT_TRUE(block.SetSampleRate(rate));
      ASSERT_TRUE(single.SetSampleRate(rate));
      block.SetFeedback(c.feedback);
      single.SetFeedback(c.feedback);
      std::vector<int32_t> blocked = c.input;
      for (size_t done = 0; done < blocked.size(); done += 178)
        block.ProcessBlock(blocked.data() + done, static_cast<unsigned>(std::min<size_t>(178, blocked.size() - done)), 64);
      std::vector<int32_t> sampled;
      for (int32_t x : c.input) sampled.push_back(single.ProcessSample(x));
      EXPECT_EQ(blocked, sampled) << c.what << " at " << rate;
    }
  }
}

}  // namespace
