/*
 * Checks the filter from its fixed-point coefficients up to its audible response. Events and
 * bodies set resonance, cutoff and mode; the tests read the first two back from the page and judge
 * the mode by what a steady level or a fast tone leaves in the output. Out-of-range settings must
 * be clamped before they reach the sound code.
 */
#include "effects/Filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "EffectTestSupport.h"

namespace {

TEST(FilterTest, CoefficientsFollowCutoffAndResonance) {
  // Both coefficients are scaled by 1024: a damping of 2 is stored as 2048, and the limit of 0.25
  // on g as 256.
  const struct {
    int rate;
    double resonance, cutoff;
    int f, q;
  } cases[] = {
      {44100, 0.5, 440, 32, 325},  // the defaults
      {44100, 0.0, 440, 32, 2048}, // no resonance: damping 2
      {44100, 1.0, 440, 32, 0},
      {22050, 0.5, 5000, 256, 325},  // g stops at 0.25
  };
  for (const auto& c : cases) {
    CFilter filter;
    ASSERT_TRUE(filter.SetSampleRate(c.rate));
    filter.SetFilter(c.resonance, c.cutoff);
    EXPECT_EQ(filter.Frequency(), c.f) << c.cutoff;
    EXPECT_EQ(filter.Damping(), c.q) << c.resonance;
  }
}

TEST(FilterTest, ControllerValuesMapOntoTheKnobRanges) {
  const struct {
    int id;
    float value;
    uint16_t flags;
    float resonance, cutoff;
  } cases[] = {
      {2, 64, CONTROLLER_EVENT, 0.5f, 5000},
      {2, 0, CONTROLLER_EVENT, 0.5f, 50},
      {2, 32, CONTROLLER_EVENT, 0.5f, 2525},
      {1, 16, CONTROLLER_EVENT, 0.25f, 440},
      {1, 0.75f, 0, 0.75f, 440},
      {2, 1234.5f, 0, 0.5f, 1234.5f},
      // Values the sound code cannot play are brought into range.
      {2, 0, 0, 0.5f, 50},
      {2, 30000, 0, 0.5f, 5000},
      {2, 1e9f, CONTROLLER_EVENT, 0.5f, 5000},
      {1, -3, 0, 0.0f, 440},
      {1, NAN, 0, 0.5f, 440},
  };
  for (const auto& c : cases) {
    CFilter filter;
    ASSERT_TRUE(filter.SetSampleRate(44100));
    Send(filter, c.id, c.value, c.flags);
    EXPECT_FLOAT_EQ(Desc(filter, 1)->value, c.resonance) << c.id << " " << c.value;
    EXPECT_FLOAT_EQ(Desc(filter, 2)->value, c.cutoff) << c.id << " " << c.value;
  }
}

// Settles on a constant input, then measures the output.
int SettledOutput(CFilter& filter, int32_t level) {
  std::vector<int32_t> out = Wet(filter, std::vector<int32_t>(20000, level));
  return out.back();
}

TEST(FilterTest, ModesSelectTheOutputAndTheButtons) {
  const struct {
    int buttonId;
    int mode;
    int dcOut;  // the response to a steady 10000
  } cases[] = {{3, 1, 10000}, {4, 2, 10000}, {5, 3, 0}, {6, 4, 0}};
  for (const auto& c : cases) {
    CFilter filter;
    ASSERT_TRUE(filter.SetSampleRate(44100));
    Send(filter, c.buttonId, 1);
    EXPECT_EQ(filter.Mode(), c.mode);
    // The buttons act as a radio group: pressing one sets its value to 1 and the other three to 0.
    for (int id = 3; id <= 6; ++id) EXPECT_EQ(Desc(filter, id)->value, id == c.buttonId ? 1.0f : 0.0f);
    EXPECT_NEAR(SettledOutput(filter, 10000), c.dcOut, 40) << c.mode;
  }
}

TEST(FilterTest, LowPassDampsAHighTone) {
  CFilter filter;
  ASSERT_TRUE(filter.SetSampleRate(44100));
  std::vector<int32_t> tone(8000);
  // A sign change on every sample is the highest tone the rate can carry, 22050 Hz here.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i & 1) ? 10000 : -10000;
  std::vector<int32_t> out = Wet(filter, tone);
  int peak = 0;
  // The first 4000 samples are left out as settling time.
  for (size_t i = 4000; i < out.size(); ++i) peak = std::max(peak, std::abs(out[i]));
  EXPECT_LT(peak, 200);
}

TEST(FilterTest, BodyRoundTripsAndUnknownModeHoldsTheLastResult) {
  CFilter filter;
  ASSERT_TRUE(filter.SetSampleRate(44100));
  LoadBody(filter, Body().F64(0.25).F64(1e12).I32(3));
  EXPECT_EQ(filter.Mode(), 3);
  EXPECT_FLOAT_EQ(Desc(filter, 2)->value, 5000);
  BodyFile saved;
  ASSERT_TRUE(filter.Save(saved.get()));
  EXPECT_EQ(saved.Contents(), Body().F64(0.25).F64(5000).I32(3).bytes());

  // Mode 9 belongs to no button. The output must then stay at one value however far the input
  // swings, while resonance and cutoff are still brought into range.
  LoadBody(filter, Body().F64(NAN).F64(-1).I32(9));
  EXPECT_FLOAT_EQ(Desc(filter, 1)->value, 0.5f);
  EXPECT_FLOAT_EQ(Desc(filter, 2)->value, 50);
  const std::vector<int32_t> out = Wet(filter, {100, 2000000000, -2000000000, 7});
  for (int32_t v : out) EXPECT_EQ(v, out[0]);
}

}  // namespace
