// Render must not allocate: this executable counts every allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "instruments/PolySynth.h"
#include "support/AllocationCounter.h"

namespace {

TEST(PolySynthRealTime, RenderWithEveryPathOnAllocatesNothing) {
  t_CountAllocations = true;
  CPolySynth synth;
  ASSERT_TRUE(synth.SetSampleRate(44100));
  synth.SetWaveform(0, WAVEFORM_SAW);
  synth.SetWaveform(1, WAVEFORM_SQUARE);
  synth.SetWaveform(2, WAVEFORM_SINE);
  synth.SetLevels(64, 64, 32);
  synth.SetPolyMode(1);
  synth.SetFilterEnvelope(0.01, 0.2, 0.5, 0.5, true);
  synth.SetResonance(200);
  synth.SetLfo(LFO_RANDOM, 5.0, 10, 30, 30, 30, true);
  // Six notes occupy all six voices, so the render carries the full load of oscillators, filter
  // and LFO.
  for (int i = 0; i < 6; ++i) synth.NoteOn(60 + i, 64);
  std::vector<int32_t> buffer(4096);
  // Without this probe a counter that was not counting would let the final comparison pass.
  const long probe = g_Allocations.load();
  { std::vector<int> counted(10); }
  ASSERT_GT(g_Allocations.load(), probe);  // the count sees allocations
  const long before = g_Allocations.load();
  // The lengths cover a single sample and the full 4096 of buffer, which was itself allocated
  // before the count was taken.
  for (unsigned n : {176u, 1u, 4096u, 300u}) EXPECT_TRUE(synth.Render(buffer.data(), n));
  EXPECT_EQ(g_Allocations.load(), before);
}

}  // namespace
