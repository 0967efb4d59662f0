// A performance scripted on the virtual clock, played into the live input
// while the song plays, and the take the recorder gathers from it.
#include "sequencer/LiveRecorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "instruments/Instrument.h"
#include "platform/Clock.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SequencerTargets.h"

namespace {

// Returns the same instrument for every index, so the tests can play on track 3 as well as track
// 0. There are no strips or effects, and clicks and notifications do nothing.
class SilentTargets : public CSequencerTargets {
public:
  CInstrument* GetInstrument(int) override { return &m_Instrument; }
  CPageOwner* GetStrip(int) override { return nullptr; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  void ReleaseAllNotes() override {}

private:
  CInstrument m_Instrument;
};

// One MIDI message at a virtual time, in ms after the song started.
struct Played {
  int ms;
  MidiMessage message;
};

// Start and length are in song ticks. At the start-up tempo the tests expect one tick per ms, so a
// key pressed at 100 ms starts at tick 100.
struct Expected {
  int track, pitch, velocity, start, length;
};

class LiveRecorderTest : public ::testing::Test {
protected:
  static constexpr int kBlockMs = 4;

  void SetUp() override {
    CVirtualClock::Enable(1000);
    // Comes before AllocateTracks, which is passed the ticks per step from the transport.
    transport.ApplyStartupDefaults();
    transport.SetSongEnd(100000);
    ASSERT_TRUE(song.AllocateTracks(transport.m_TicksPerStep));
    sequencer.SetTargets(&targets);
    sequencer.SetLiveInput(&live);
    sequencer.RebuildPlayList(song);
    live.SetRecording(true);
  }
  // GoogleTest runs this even if the ASSERT in SetUp fails, so the virtual clock is not left on
  // for later tests.
  void TearDown() override { CVirtualClock::Disable(); }

  // Plays the script block by block as the mixing thread would, the main
  // thread gathering the take after every block.
  void Perform(const std::vector<Played>& script, int totalMs) {
    transport.Play();
    // The script must be sorted by ms, as posting stops at the first message still ahead. A time
    // between blocks waits for the next one: 350 would be posted at 352.
    size_t next = 0;
    for (int ms = 0; ms <= totalMs; ms += kBlockMs) {
      while (next < script.size() && script[next].ms <= ms) live.PostMidi(script[next++].message);
      // Posting comes before the tick and the clock moves only after the gathering, so a message
      // due at 100 is handled at 100, not a block later.
      sequencer.SequencerTick();
      PlayedNote played;
      while (live.TakePlayed(&played)) take.Take(played);
      CVirtualClock::AdvanceFrames(kBlockMs, 1000);
    }
    transport.Stop();
  }
  void ExpectTake(const std::vector<Expected>& expected) {
    const std::vector<RecordedNote>& notes = take.Notes();
    ASSERT_EQ(notes.size(), expected.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].track, expected[i].track) << "note " << i;
      EXPECT_EQ(notes[i].pitch, expected[i].pitch) << "note " << i;
      EXPECT_EQ(notes[i].velocity, expected[i].velocity) << "note " << i;
      EXPECT_EQ(notes[i].start, expected[i].start) << "note " << i;
      EXPECT_EQ(notes[i].length, expected[i].length) << "note " << i;
      EXPECT_FALSE(notes[i].open) << "note " << i;
    }
  }

  // Members are built in declaration order, so transport and playList must stay above sequencer,
  // whose constructor receives them.
  CTransport transport;
  CPlayList playList;
  CSequencer sequencer{transport, playList};
  CTrackSet song;
  SilentTargets targets;
  CLiveInput live;
  CLiveRecorder take;
};

}  // namespace

TEST_F(LiveRecorderTest, NotesLandAtThePlayedTicksWithTheirLengthsAndVelocities) {
  live.SetCurrentChannel(3);
  Perform({{100, {0x90, 60, 100}},
           {200, {0x90, 64, 60}},
           {348, {0x80, 60, 0}},
           // Under the pedal a note lasts until the pedal lifts.
           {400, {0xB0, 64, 127}},
           {500, {0x90, 67, 127}},
           {520, {0x80, 67, 0}},
           {600, {0x80, 64, 0}},
           {800, {0xB0, 64, 0}}},
          1000);
  // Velocities are halved and rounded down, 127 to 63. Pitch 64 is released at 600 with the pedal
  // down, so it runs from 200 to 800.
  ExpectTake({{3, 60, 50, 100, 248}, {3, 64, 30, 200, 600}, {3, 67, 63, 500, 300}});
}

TEST_F(LiveRecorderTest, KeysStillDownWhenTheTakeEndsCloseThere) {
  Perform({{40, {0x90, 48, 100}}}, 200);
  ASSERT_EQ(take.Notes().size(), 1u);
  EXPECT_TRUE(take.Notes()[0].open);
  // Follow gives the open note 160 - 40 = 120 ticks but lets it grow further; CloseOpen then ends
  // it at 200 - 40 = 160.
  take.Follow(160);
  EXPECT_EQ(take.Notes()[0].length, 120) << "an open note reaches the position, for the piano roll";
  take.CloseOpen(200);
  ExpectTake({{0, 48, 50, 40, 160}});
}

TEST_F(LiveRecorderTest, EachLoopPassAddsAndANoteHeldOverTheLoopEndIsCutThere) {
  transport.SetLoop(0, 1000);
  transport.SetLoopMode(true);
  // The recorder is told the loop separately, with the same bounds as the transport.
  take.SetLoop(0, 1000);
  Perform({{200, {0x90, 60, 100}},
           {300, {0x80, 60, 0}},
           {900, {0x90, 62, 100}},
           {1100, {0x80, 62, 0}},   // after the jump back
           {1400, {0x90, 64, 100}},  // the second pass, at 400
           {1500, {0x80, 64, 0}}},
          1600);
  // Pitch 62 is cut at 1000, so it keeps 100 ticks although its key lifts in the next pass. Notes
  // stay in playing order: 400 follows 900.
  ExpectTake({{0, 60, 50, 200, 100}, {0, 62, 50, 900, 100}, {0, 64, 50, 400, 100}});
}

TEST_F(LiveRecorderTest, NotesPlayedWhileTheSongIsStoppedAreNotRecorded) {
  live.PostMidi({0x90, 60, 100});
  sequencer.SequencerTick();
  PlayedNote played;
  while (live.TakePlayed(&played)) take.Take(played);
  EXPECT_TRUE(take.Empty());
}
