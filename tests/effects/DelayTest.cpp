/*
 * Feeds a delay impulses, events and bodies, and checks the echo times, the clamped parameters and
 * the saved bytes. Time in milliseconds and sample rate together give the line length, while
 * feedback out of 64 scales each repeat. Changes arrive by event or by Load, and the tests read
 * them back through the getters, the page descriptors and Save.
 */
#include "effects/Delay.h"

#include <gtest/gtest.h>

#include "EffectTestSupport.h"

namespace {

TEST(DelayTest, ImpulseReturnsAfterTheLineAndRepeatsScaledByFeedback) {
  CDelay delay;
  ASSERT_TRUE(delay.SetSampleRate(44100));
  ASSERT_EQ(delay.Length(), 22579);  // 512 ms
  // The first echo comes at Length() - 1 = 22578 and later ones follow 22579 samples apart. The
  // input is just long enough for its last sample to be the third echo.
  const std::vector<int32_t> out = Wet(delay, Impulse(22578 + 2 * 22579 + 1, 20000));
  for (size_t i = 0; i < out.size(); ++i) {
    if (i == 22578) EXPECT_EQ(out[i], 20000);
    else if (i == 22578 + 22579) EXPECT_EQ(out[i], 10000);  // feedback 32/64
    else if (i == 22578 + 2 * 22579) EXPECT_EQ(out[i], 5000);
    else ASSERT_EQ(out[i], 0) << "at " << i;
  }
}

TEST(DelayTest, ZeroTimeHoldsTheSampleAheadOfTheWritePosition) {
  CDelay delay;
  ASSERT_TRUE(delay.SetSampleRate(44100));
  Wet(delay, {0, 777, 0});  // leaves 777 one place ahead of position 0
  Replay(delay, 1, 0);      // controller 0 -> 0 ms, a line of length 0
  EXPECT_EQ(delay.TimeMs(), 0);
  EXPECT_EQ(delay.Length(), 0);
  // The inputs differ in sign and size, so a constant 777 shows that none of them reaches the
  // output or overwrites the held sample.
  for (int32_t v : Wet(delay, {5, -9000, 31000, 12})) EXPECT_EQ(v, 777);
}

TEST(DelayTest, EventsScaleControllerValuesAndClampIntoRange) {
  struct Case {
    int id;
    float value;
    uint16_t flags;
    int ms, feedback;
  } cases[] = {
      {1, 4, CONTROLLER_EVENT, 64, 32},   // controller steps are 16 ms
      {1, 64, CONTROLLER_EVENT, 1024, 32},
      {1, 1e9f, CONTROLLER_EVENT, 1024, 32},
      {1, 300.9f, 0, 300, 32},           // page values are truncated
      {1, 5000, 0, 1024, 32},
      {1, -20, 0, 0, 32},
      {2, 70, 0, 512, 64},
      {2, -1, 0, 512, 0},
  };
  for (const Case& c : cases) {
    CDelay delay;
    ASSERT_TRUE(delay.SetSampleRate(22050));
    Send(delay, c.id, c.value, c.flags);
    EXPECT_EQ(delay.TimeMs(), c.ms) << c.value;
    EXPECT_EQ(delay.Feedback(), c.feedback) << c.value;
    EXPECT_EQ(Desc(delay, 1)->value, c.ms);
    EXPECT_EQ(Desc(delay, 2)->value, c.feedback);
    // The longest line at this rate is 22050 x 1024 / 1000 = 22579 samples.
    EXPECT_LE(delay.Length(), 22050 * 1024 / 1000);
  }
}

TEST(DelayTest, BodyRoundTripsAndHostileBodiesAreClamped) {
  struct Case {
    int32_t ms, feedback;
    int expectMs, expectFeedback;
  } cases[] = {{250, 10, 250, 10}, {5000, 1000000, 1024, 64}, {-7, -3, 0, 0}};
  for (const Case& c : cases) {
    CDelay delay;
    ASSERT_TRUE(delay.SetSampleRate(44100));
    LoadBody(delay, Body().I32(c.ms).I32(c.feedback));
    EXPECT_EQ(delay.TimeMs(), c.expectMs);
    EXPECT_EQ(delay.Feedback(), c.expectFeedback);
    EXPECT_EQ(Desc(delay, 1)->value, c.expectMs);  // a rebuilt page shows the loaded value
    // 50000 samples exceed even the 45158-sample line of 1024 ms, so fed-back values are read
    // again.
    Wet(delay, std::vector<int32_t>(50000, 2000000000));  // unclipped block, full feedback
    BodyFile saved;
    ASSERT_TRUE(delay.Save(saved.get()));
    EXPECT_EQ(saved.Contents(), Body().I32(c.expectMs).I32(c.expectFeedback).bytes());
  }
}

TEST(DelayTest, ShortBodyKeepsWhatItCouldNotRead) {
  CDelay delay;
  ASSERT_TRUE(delay.SetSampleRate(44100));
  // Only the four bytes of the time are present, so the feedback stays at its default of 32.
  LoadBody(delay, Body().I32(100));
  EXPECT_EQ(delay.TimeMs(), 100);
  EXPECT_EQ(delay.Feedback(), 32);
}

TEST(DelayTest, WithoutABufferTheWetSignalIsSilent) {
  CDelay delay;  // never attached
  for (int32_t v : Wet(delay, {1000, 2000})) EXPECT_EQ(v, 0);
}

}  // namespace
