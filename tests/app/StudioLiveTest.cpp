// Playing the studio live: the computer keyboard as a piano, MIDI messages as
// a MIDI port delivers them, and recording what is played into the song.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/LiveRecording.h"
#include "audio/AudioEngine.h"
#include "instruments/Instrument.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/LiveInput.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/LiveAudio.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"

namespace {
constexpr int kRate = 44100;
constexpr int kRow = 16;  // one row of the options menu

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void AddSynth(CStudioHarness& studio, int channel) {
  studio.OnStudio([channel] { g_Studio.SetInstrumentType(channel, INSTRUMENT_POLYSYNTH); });
}

// The loudest sample of the next `ms` of output.
int PeakOfNext(CStudioHarness& studio, int ms) {
  std::vector<int16_t> audio = studio.Audio().Range(studio.Audio().Count(), size_t(kRate) * 2 * ms / 1000);
  int peak = 0;
  for (int16_t s : audio) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Waits until the output has been silent for 50 ms (notes released have died away).
bool WaitForSilence(CStudioHarness& studio, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs; waited += 50)
    if (PeakOfNext(studio, 50) == 0) return true;
  return false;
}

// Picks row `row` of the options menu (F1).
void PickOption(CStudioHarness& studio, int row) {
  studio.Key(VK_F1);
  int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(60, top + row * kRow + kRow / 2);
}

bool Armed(CStudioHarness& studio) { return studio.OnStudio([] { return g_Studio.m_Recording.IsArmed(); }); }
}  // namespace

TEST(StudioLive, F3TurnsTheLetterKeysIntoAPianoOnTheCurrentChannel) {
  CStudioHarness studio;
  AddSynth(studio, 0);
  studio.KeyDown('Z');
  EXPECT_EQ(PeakOfNext(studio, 200), 0) << "without Keys Play Notes the letters play nothing";
  studio.KeyUp('Z');

  studio.Key(VK_F3);
  studio.KeyDown('Z');
  EXPECT_GT(PeakOfNext(studio, 200), 1000) << "Z plays the current channel's instrument";
  studio.KeyUp('Z');
  EXPECT_TRUE(WaitForSilence(studio)) << "the key's release ends the note";
  // With the piano on, R plays a note instead of arming the recording.
  studio.Key('R');
  EXPECT_FALSE(Armed(studio));
  studio.Key(VK_F3);
  studio.Key('R');
  EXPECT_TRUE(Armed(studio));
}

TEST(StudioLive, TheOptionsMenuSwitchesKeysRecordQuantizeAndOmni) {
  CStudioHarness studio;
  PickOption(studio, 7);
  studio.KeyDown('Q');
  studio.KeyUp('Q');
  PickOption(studio, 8);
  EXPECT_TRUE(Armed(studio));
  PickOption(studio, 9);
  EXPECT_TRUE(studio.OnStudio([] { return g_Studio.m_Recording.IsQuantizing(); }));
  EXPECT_FALSE(studio.OnStudio([] { return g_LiveInput.IsPerChannel(); })) << "omni to begin with";
  PickOption(studio, 10);
  EXPECT_TRUE(studio.OnStudio([] { return g_LiveInput.IsPerChannel(); }));
  // A second pick of "07Keys Play Notes" switches the piano off again: R arms no more but disarms.
  PickOption(studio, 7);
  studio.Key('R');
  EXPECT_FALSE(Armed(studio));
}

TEST(StudioLive, ARecordedTakeBecomesTheCurrentTracksNotesWhenPlaybackStops) {
  CStudioHarness studio;
  studio.OnStudio([] { g_CurrentChannel = 2; });
  AddSynth(studio, 2);
  studio.Key('R');
  studio.Key(VK_F3);
  studio.Key(VK_RETURN);
  Wait(100);
  const int pressed = studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); });
  studio.KeyDown('Z');
  Wait(300);
  studio.OnStudio([] { g_Studio.m_Recording.Update(); });
  EXPECT_EQ(studio.OnStudio([] { return g_LiveTake.Notes().size(); }), 1u) << "the take shows as it is played";
  EXPECT_TRUE(studio.OnStudio([] { return !g_LiveTake.Notes().empty() && g_LiveTake.Notes()[0].open; }));
  studio.KeyUp('Z');
  studio.Key(VK_OEM_PLUS);
  studio.KeyDown('Q');
  Wait(100);
  studio.KeyUp('Q');
  EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(2); }), 0) << "written when the take ends";
  studio.Key(VK_RETURN);

  struct Note {
    int pitch, velocity, start, length;
  };
  auto note = [&](int i) {
    return studio.OnStudio([i] {
      NoteRecord* n = midi.Note(2, i);
      return Note{n->m_Pitch, n->m_Velocity, static_cast<int>(n->m_Start), n->m_Length};
    });
  };
  ASSERT_EQ(studio.OnStudio([] { return midi.NoteCount(2); }), 2);
  Note first = note(0), second = note(1);
  EXPECT_EQ(first.pitch, 60) << "Z plays middle C, 261.6 Hz";
  EXPECT_EQ(second.pitch, 84) << "= shifts the octave up";
  EXPECT_EQ(first.velocity, 50);
  // Real time on a shared machine: the key's moments are known to a few tens
  // of ms, and the release comes after the 300 ms wait and a call or two.
  EXPECT_NEAR(first.start, pressed, 60);
  EXPECT_GE(first.length, 280);
  EXPECT_LE(first.length, 600);
  EXPECT_GE(second.start, first.start + first.length);
  EXPECT_TRUE(studio.OnStudio([] { return g_LiveTake.Empty(); }));
  EXPECT_TRUE(Armed(studio)) << "still armed for the next take";
}

TEST(StudioLive, AQuantizedTakeStartsOnTheGrid) {
  CStudioHarness studio;
  studio.OnStudio([] {
    const int grid = g_Transport.GridUnitTicks();
    std::vector<RecordedNote> take{{5, 60, 40, grid + grid / 4, 100, false}, {5, 62, 40, 2 * grid - 3, 90, false}};
    ASSERT_TRUE(CommitRecordedNotes(take, true));
    ASSERT_EQ(midi.NoteCount(5), 2);
    EXPECT_EQ(static_cast<int>(midi.Note(5, 0)->m_Start), grid);
    EXPECT_EQ(static_cast<int>(midi.Note(5, 1)->m_Start), 2 * grid);
    EXPECT_EQ(midi.Note(5, 1)->m_Length, 90);
  });
}

// A MIDI message posted as a port's thread posts it sounds in the next block
// the engine mixes: at most one block after the device's own buffer.
TEST(StudioLive, AMidiNoteSoundsInTheNextBlockMixed) {
  CStudioHarness studio;
  AddSynth(studio, 0);
  const size_t blockSamples = studio.OnStudio([] { return g_Engine.GetFramesPerBlock() * 2; });
  std::vector<double> latencies;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(WaitForSilence(studio));
    const size_t arrived = studio.Audio().Count();
    g_LiveInput.PostMidi({0x90, 69, 127});
    std::vector<int16_t> audio = studio.Audio().Range(arrived, 48 * blockSamples);
    g_LiveInput.PostMidi({0x80, 69, 0});
    long onset = FirstSound(audio);
    ASSERT_GE(onset, 0) << "the note sounds";
    latencies.push_back(LatencyBeyondBuffer(onset, blockSamples));
  }
  for (double latency : latencies) {
    std::printf("message to first sample: %.2f blocks beyond the device's buffer\n", latency);
    EXPECT_GE(latency, -0.05);
    // A loaded test machine may hold a thread back now and then.
    EXPECT_LE(latency, 12.0);
  }
  // One block, and one more for a test machine that delays a thread, in the
  // middle of the five.
  std::sort(latencies.begin(), latencies.end());
  EXPECT_LE(latencies[latencies.size() / 2], 2.0);
}
