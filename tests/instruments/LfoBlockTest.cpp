// The block paths of the LFO must give exactly what the per-sample tick gives.
#include "instruments/Lfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
  int shape;
  bool unipolar;
  bool interpolate;
  double hz;
  int startPhase;  // written from outside, possibly outside the table
};

TEST(LfoBlock, TickBlockAndFillMatchTick) {
  const Case cases[] = {
      {LFO_SINE, true, false, 0.5, 0},        {LFO_SINE, false, true, 7.0, 12345},
      {LFO_SQUARE, false, true, 300.0, -77},  {LFO_RAMP, true, false, 21000.0, 1 << 30},
      {LFO_SINE, false, true, 0.0, 99},       {LFO_RANDOM, true, false, 50.0, 0},
  };
  for (const Case& c : cases) {
    CLfo single(44100, 256, c.shape, c.unipolar), block(44100, 256, c.shape, c.unipolar);
    CLfo filled(44100, 256, c.shape, c.unipolar);
    for (CLfo* lfo : {&single, &block, &filled}) {
      lfo->SetInterpolate(c.interpolate);
      lfo->SetFrequency(c.hz);
      lfo->m_Phase = c.startPhase;
    }
    std::vector<int> expected, got(700), fill(700);
    for (int i = 0; i < 700; ++i) expected.push_back(single.Tick());
    block.TickBlock(got.data(), 300);
    block.TickBlock(got.data() + 300, 400);
    filled.Fill(fill.data(), 700);
    if (c.shape != LFO_RANDOM) {  // random values come from the shared generator
      EXPECT_EQ(got, expected) << c.shape << " " << c.hz;
      EXPECT_EQ(fill, expected) << c.shape << " " << c.hz;
    }
    EXPECT_EQ(block.m_Phase, single.m_Phase);
    EXPECT_EQ(block.m_Cycles, single.m_Cycles);
    EXPECT_EQ(filled.m_Cycles, 0);
  }
}

}  // namespace
