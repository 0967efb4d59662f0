// The mixing thread renders while the main thread edits the page, plays notes
// and rebuilds what Render reads. These tests exist for the race checker: on a
// plain build they pass whenever they do not crash; under ThreadSanitizer they
// show any race between the two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/AudioLock.h"
#include "instruments/PolySynth.h"
#include "ui/Widget.h"

namespace {

TEST(PolySynthThreads, PageEventsAndNotesWhileRendering) {
  CPolySynth synth;
  ASSERT_TRUE(synth.SetSampleRate(44100));
  synth.SetLfo(LFO_SINE, 5.0, 4, 20, 20, 20, true);
  synth.SetFilterEnvelope(0.0, 0.1, 0.5, 0.5, true);
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    std::vector<int32_t> block(176);
    while (!stop.load()) {
      CLockGuard lock(g_AudioLock);
      synth.Render(block.data(), 176);
    }
  });
  const int ids[] = {1, 4, 9, 12, 6, 7, 8, 17, 18, 19, 20, 21, 24, 25, 26, 29, 30,
                     31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 70, 80, 81, 82};
  for (int round = 0; round < 200; ++round) {
    for (int id : ids) {
      CWidget widget(id, round % 2 ? CONTROLLER_EVENT : 0, static_cast<float>(round % 7));
      synth.HandleEvent(&widget);
    }
    synth.NoteOn(48 + round % 24, 64);
    if (round % 3 == 0) synth.NoteOff(48 + (round + 12) % 24, nullptr);
    if (round % 50 == 0) synth.SetSampleRate(round % 100 ? 22050 : 44100);
  }
  synth.AllNotesOff(0);
  stop.store(true);
  mixer.join();
}

// Replayed controller values reach the synthesizer on the mixing thread (under
// the audio lock, between blocks) while the page changes the same settings on
// the main thread without it; both write the page values.
TEST(PolySynthThreads, ControllerReplayWhilePageEdits) {
  CPolySynth synth;
  ASSERT_TRUE(synth.SetSampleRate(44100));
  synth.SetFilterEnvelope(0.0, 0.1, 0.5, 0.5, true);
  synth.NoteOn(60, 64);
  const int ids[] = {6, 7, 8, 17, 19, 30, 31, 33, 35, 81, 82};
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    std::vector<int32_t> block(176);
    for (int round = 0; !stop.load(); ++round) {
      CLockGuard lock(g_AudioLock);
      CWidget lane(ids[round % 11], CONTROLLER_EVENT, static_cast<float>(round % 64));
      synth.HandleEvent(&lane);
      synth.Render(block.data(), 176);
    }
  });
  double shown = 0.0;
  for (int round = 0; round < 20000; ++round) {
    CWidget knob(ids[round % 11], 0, static_cast<float>(round % 5));
    synth.HandleEvent(&knob);
    shown += synth.GetParam(ids[(round + 3) % 11]);
  }
  stop.store(true);
  mixer.join();
  EXPECT_GE(shown, 0.0);  // only keeps the reads; the race checker is the judge here
}

}  // namespace
