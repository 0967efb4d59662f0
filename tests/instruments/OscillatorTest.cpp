/*
 * Steps COscillator through short samples and compares the values it returns with hand-worked
 * lists. Ramp fills a sample with its own indices, so a returned value shows which position was
 * read. A test calls Start to derive the step from frequency and root, then Ticks to collect
 * output; some overwrite m_Inc or m_Pos in between to reach a state directly.
 */
#include "instruments/Oscillator.h"

#include <gtest/gtest.h>

#include <vector>

#include "instruments/Sample.h"

namespace {

constexpr int ONE = COscillator::ONE;

// A sample whose value at i is i (mod 32768), played at its own rate.
void Ramp(CSample& s, unsigned length, int mode, unsigned start = 0, unsigned end = 0) {
  ASSERT_TRUE(s.CreateSilent(length));
  for (unsigned i = 0; i < length; ++i) s.m_Data[i] = static_cast<int16_t>(i % 32768);
  s.m_RootFreq = 440;
  s.m_LoopMode = static_cast<uint8_t>(mode);
  s.m_LoopStart = start;
  s.m_LoopEnd = end;
}

std::vector<int> Ticks(COscillator& osc, int n, int extra = 0, bool hq = false) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(osc.Tick(extra, hq));
  return out;
}

TEST(Oscillator, PlaysAtTheRatioOfFrequencyToRoot) {
  CSample s;
  Ramp(s, 100, LOOP_WHOLE);
  COscillator osc;
  osc.Start(s, 880.0, 44100, 64);
  EXPECT_EQ(osc.m_Inc, 2 * ONE);
  EXPECT_EQ(Ticks(osc, 4), (std::vector<int>{0, 2, 4, 6}));
}

TEST(Oscillator, WrapRules) {
  struct Case {
    const char* name;
    unsigned length;
    int mode;
    unsigned loopStart, loopEnd;
    int inc;  // 20.12 per tick
    std::vector<int> expected;
  } cases[] = {
      {"one-shot ends", 4, LOOP_NONE, 0, 0, ONE, {0, 1, 2, 3, 0, 0}},
      {"whole sample repeats", 4, LOOP_WHOLE, 0, 0, ONE, {0, 1, 2, 3, 0, 1}},
      {"range loops back to its start", 6, LOOP_RANGE, 2, 4, ONE, {0, 1, 2, 3, 2, 3}},
      {"step longer than the loop", 10, LOOP_RANGE, 2, 5, 5 * ONE, {0, 2, 4, 3, 2, 4}},
      {"step longer than the sample", 3, LOOP_WHOLE, 0, 0, 7 * ONE, {0, 1, 2, 0, 1, 2}},
      {"backwards", 4, LOOP_WHOLE, 0, 0, -ONE, {0, 3, 2, 1, 0, 3}},
      {"loop ending at its start plays once", 4, LOOP_RANGE, 2, 2, ONE, {0, 1, 2, 3, 0, 0}},
  };
  // Loop ends are exclusive and an overshoot is folded back by whole loop lengths. With the loop 2
  // to 5 and a step of 5, the position goes 0, then 5 less 3 is 2, 7 less 3 is 4, 9 less 6 is 3.
  for (const Case& c : cases) {
    CSample s;
    Ramp(s, c.length, c.mode, c.loopStart, c.loopEnd);
    COscillator osc;
    osc.Start(s, 440.0, 44100, 64);
    osc.m_Inc = c.inc;
    EXPECT_EQ(Ticks(osc, 6), c.expected) << c.name;
  }
}

TEST(Oscillator, OneShotEndIsReported) {
  CSample s;
  Ramp(s, 3, LOOP_NONE);
  COscillator osc;
  osc.Start(s, 440.0, 44100, 64);
  Ticks(osc, 3);
  // The three ticks returned the whole sample, yet the end is reported by the fourth, which finds
  // nothing left to read.
  EXPECT_FALSE(osc.m_Finished);
  osc.Tick(0, false);
  EXPECT_TRUE(osc.m_Finished);
}

TEST(Oscillator, PositionsBeyondTwentyBitsOfSamples) {
  CSample s;
  Ramp(s, 600000, LOOP_NONE);
  COscillator osc;
  osc.Start(s, 440.0 * 1000.0, 44100, 64);  // 1000 samples per tick
  std::vector<int> out = Ticks(osc, 599);
  // Position 550000 lies past 524288, the limit of a signed 32-bit 20.12 number, so a position
  // that narrow would have overflowed; 550000 modulo 32768 is 25712.
  EXPECT_EQ(out[550], (550 * 1000) % 32768);
  EXPECT_EQ(out[598], (598 * 1000) % 32768);
  EXPECT_EQ(osc.Tick(0, false), (599 * 1000) % 32768);
  EXPECT_EQ(osc.Tick(0, false), 0);
  EXPECT_TRUE(osc.m_Finished);
}

TEST(Oscillator, InterpolationAndModulation) {
  CSample s;
  Ramp(s, 8, LOOP_WHOLE);
  // 800 in the last slot makes the wrap visible: halfway between it and the first value, 0, is
  // 400.
  s.m_Data[7] = 800;
  COscillator osc;
  osc.Start(s, 220.0, 44100, 64);  // half a sample per tick
  EXPECT_EQ(Ticks(osc, 4, 0, true), (std::vector<int>{0, 0, 1, 1}));  // 0.5 truncates
  osc.m_Pos = 7 * ONE + ONE / 2;  // halfway from the last sample back to the first
  EXPECT_EQ(osc.Tick(0, true), 400);
  osc.m_Pos = 0;
  EXPECT_EQ(Ticks(osc, 3, ONE / 2), (std::vector<int>{0, 1, 2}));  // the extra adds half a sample
}

TEST(Oscillator, GlideAndBend) {
  CSample s;
  Ramp(s, 100, LOOP_WHOLE);
  COscillator osc;
  osc.Start(s, 880.0, 44100, 64);
  osc.StartGlide(s, 440.0f, 3);
  EXPECT_EQ(osc.m_Inc, ONE);
  EXPECT_EQ(osc.m_GlideStep, ONE / 3);
  // The step 4096 / 3 drops to 1365, so three calls reach 8191 and the fourth lands on the target
  // 8192 instead of passing it.
  for (int i = 0; i < 4; ++i) osc.Glide();
  EXPECT_EQ(osc.m_Inc, 2 * ONE);
  // A distance below the block count still arrives, one unit per block.
  osc.Start(s, 441.0, 44100, 64);
  osc.StartGlide(s, 440.0f, 255);
  // 441 Hz gives 4105 and 440 Hz 4096; 9 / 255 would be 0, so the step is raised to 1.
  EXPECT_EQ(osc.m_GlideStep, 1);
  for (int i = 0; i < 10; ++i) osc.Glide();
  EXPECT_EQ(osc.m_Inc, osc.m_TargetInc);
  osc.Bend(0.5);
  EXPECT_EQ(osc.m_Inc, static_cast<int>(4105 * 0.5));
  EXPECT_EQ(osc.m_TargetInc, osc.m_Inc);
}

TEST(Oscillator, EmptyOrUnplayableSourcesAreSilent) {
  CSample empty;
  COscillator osc;
  osc.Start(empty, 440.0, 44100, 64);
  EXPECT_EQ(Ticks(osc, 3), (std::vector<int>{0, 0, 0}));
  CSample s;
  Ramp(s, 10, LOOP_WHOLE);
  s.m_RootFreq = 0;
  osc.Start(s, 440.0, 0, 64);  // no root, no output rate: no division by zero
  osc.Tick(0, false);
  osc.Detach();
  EXPECT_EQ(osc.Tick(0, false), 0);
}

}  // namespace
