// A note played through the engine and the output device sounds at the pitch
// of the synthesizer's wave tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/PolySynth.h"
#include "platform/Clock.h"
#include "platform/WaveOut.h"

#include "support/CaptureSink.h"

namespace {

constexpr int RATE = 44100;

using Capture = CCaptureSink;

// Frequency of a falling saw from the spacing of its upward jumps (steps of
// more than half its peak-to-peak swing).
double SawFrequency(const std::vector<int16_t>& x) {
  int lo = 0, hi = 0;
  for (int16_t v : x) {
    lo = std::min<int>(lo, v);
    hi = std::max<int>(hi, v);
  }
  const int threshold = (hi - lo) / 2;
  int first = -1, last = -1, jumps = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i] - x[i - 1] > threshold) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++jumps;
    }
  }
  return jumps < 2 ? 0.0 : (jumps - 1) * static_cast<double>(RATE) / (last - first);
}

TEST(PolySynthEngine, NoteSixtyNineOnChannelZeroSoundsAt441Hz) {
  Capture capture;
  CPolySynth synth;
  SelectWaveOutBackend(WaveOutBackend::NullVirtual);
  SetWaveOutCaptureSink(&Capture::Sink, &capture);
  CVirtualClock::Enable(0);
  {
    CLockGuard lock(g_AudioLock);
    ASSERT_TRUE(g_Engine.Start(RATE, false, 16));
    g_Engine.AttachInstrument(&synth, 0);
    synth.SetWaveform(0, WAVEFORM_SAW);
    synth.SetWaveform(1, 0);
    synth.SetLevels(64, 0, 0);
    synth.SetAmpEnvelope(0.0, 0.1, 1.0, 0.2, true);
    synth.NoteOn(69, 64);
  }
  std::vector<int16_t> played = capture.First(RATE);
  {
    CLockGuard lock(g_AudioLock);
    g_Engine.DetachInstrument(0);
  }
  g_Engine.Stop();
  SetWaveOutCaptureSink(nullptr, nullptr);
  CVirtualClock::Disable();
  ASSERT_EQ(played.size(), static_cast<size_t>(RATE));
  // One 1/55.125 s cycle per wave table, tagged as 55 Hz.
  EXPECT_NEAR(SawFrequency(played), 440.0 * 55.125 / 55.0, 0.05);
}

}  // namespace
