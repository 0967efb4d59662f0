/*
 * Plays small songs through the sequencer in virtual time and checks what reaches the instruments,
 * strips and effects, and when. A test fills the track set, Play rebuilds the play list from it
 * and starts the transport, and RunMs advances the clock and ticks the sequencer block by block.
 * The fakes write to one shared log in order of arrival. A song tick lasts one millisecond, so
 * logged times compare directly with ticks. Two tests do without the fixture: one ticks and
 * rebuilds on two real threads, the other rescales the global song and clipboard.
 */
#include "sequencer/Sequencer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "platform/Clock.h"
#include "ui/Widget.h"

namespace {

struct Delivery {
  int when;  // virtual ms since play
  char kind; // 'n' note-on, 'f' note-off, 'c' controller
  int channel, data, value;
  uint16_t flags;
};

class Recorder {
public:
  explicit Recorder(std::vector<Delivery>& log) : m_Log(log) {}
  void Record(char kind, int channel, int data, int value, uint16_t flags = 0) {
    // Subtracting the start turns clock time into song time. The clock does not jump back with a
    // loop, so times keep growing from pass to pass.
    m_Log.push_back({static_cast<int>(CVirtualClock::NowMs()) - s_PlayStart, kind, channel, data, value, flags});
  }
  static int s_PlayStart;

private:
  std::vector<Delivery>& m_Log;
};
int Recorder::s_PlayStart = 0;

class RecordingInstrument : public CInstrument {
public:
  RecordingInstrument(Recorder& recorder, int channel) : m_Recorder(recorder), m_Channel(channel) {}
  int NoteOn(int note, int velocity) override {
    m_Recorder.Record('n', m_Channel, note, velocity);
    return note;
  }
  void NoteOff(int note, const EventRecord* event) override {
    // On a null event this returns before recording, so the log lacks the note-off as well as the
    // test failing here.
    ASSERT_NE(event, nullptr);
    m_Recorder.Record('f', m_Channel, note, 0);
  }
  bool HandleEvent(CWidget* widget) override {
    m_Recorder.Record('c', m_Channel, widget->m_Id, static_cast<int>(widget->m_Value), widget->m_Flags);
    return true;
  }
  void AllNotesOff(int) override { ++m_AllNotesOff; }
  int m_AllNotesOff = 0;

private:
  Recorder& m_Recorder;
  int m_Channel;
};

class RecordingOwner : public CEffect {
public:
  // The code tells page owners apart in the log's channel field: the strip of channel 1 becomes
  // 11, and its effect in slot 1, which is target 3, becomes 13.
  RecordingOwner(Recorder& recorder, int channel, int target) : m_Recorder(recorder), m_Code(channel * 10 + target) {}
  bool HandleEvent(CWidget* widget) override {
    m_Recorder.Record('c', m_Code, widget->m_Id, static_cast<int>(widget->m_Value), widget->m_Flags);
    return true;
  }

private:
  Recorder& m_Recorder;
  int m_Code;  // channel x 10 + target
};

// Channels 0 and 1 have instruments; channel 1 has a strip and an effect in
// slot 1; everything else is missing.
class FakeTargets : public CSequencerTargets {
public:
  FakeTargets()
      : recorder(log), synth0(recorder, 0), synth1(recorder, 1), strip1(recorder, 1, 1), effect1(recorder, 1, 3) {}
  CInstrument* GetInstrument(int channel) override {
    return channel == 0 ? &synth0 : channel == 1 ? &synth1 : nullptr;
  }
  CPageOwner* GetStrip(int channel) override { return channel == 1 ? &strip1 : nullptr; }
  CEffect* GetEffect(int channel, int slot) override { return channel == 1 && slot == 1 ? &effect1 : nullptr; }
  void MetronomeClick(bool accent) override { clicks.push_back(accent); }
  void NotifyEffects(int barTicks) override { bars.push_back(barTicks); }
  void ReleaseAllNotes() override { ++releaseAll; }

  // Declared ahead of the recorder and the fakes that refer to it, so it is built before them and
  // destroyed after them.
  std::vector<Delivery> log;
  Recorder recorder;
  RecordingInstrument synth0, synth1;
  RecordingOwner strip1, effect1;
  std::vector<bool> clicks;
  std::vector<int> bars;
  int releaseAll = 0;
};

class SequencerTest : public ::testing::Test {
protected:
  static constexpr int kBlockMs = 4;

  void SetUp() override {
    CVirtualClock::Enable(5000);
    transport.ApplyStartupDefaults();
    // Needs the startup defaults applied first, since they set the ticks per step used here.
    ASSERT_TRUE(song.AllocateTracks(transport.m_TicksPerStep));
    sequencer.SetTargets(&targets);
  }
  void TearDown() override { CVirtualClock::Disable(); }

  void Play() {
    sequencer.RebuildPlayList(song);
    // Taking off the position makes logged times equal song ticks even when play starts mid-song:
    // from position 2160, an event at 2160 is logged near 2160, not near 0.
    Recorder::s_PlayStart = static_cast<int>(CVirtualClock::NowMs()) - transport.m_Position;
    transport.Play();
  }
  // One sequencer tick per block of about 4 ms, as the mixing thread runs it.
  void RunMs(int ms) {
    // Rounds up to whole blocks: 10 ms runs three blocks, 12 ms.
    for (int t = 0; t < ms; t += kBlockMs) {
      // The clock moves before the tick, so an event at tick 0 is first seen at 4 ms. This is why
      // the checks allow a delay of one block.
      CVirtualClock::AdvanceFrames(kBlockMs, 1000);
      sequencer.SequencerTick();
    }
  }
  std::vector<Delivery> Kind(char kind) const {
    std::vector<Delivery> out;
    for (const Delivery& d : targets.log) {
      if (d.kind == kind) out.push_back(d);
    }
    return out;
  }

  CTransport transport;
  CPlayList playList;
  CSequencer sequencer{transport, playList};
  CTrackSet song;
  FakeTargets targets;
};

}  // namespace

TEST_F(SequencerTest, DeliversEachEventWithinOneBlockOfItsTick) {
  song.AddNote(0, 60, 0, 432, 100);
  song.AddNote(0, 64, 432, 700, 90);
  song.AddNote(1, 48, 1000, 1100, 80);
  song.AddNote(2, 50, 100, 200, 80);            // no instrument: dropped
  song.SetController(1, 5, TARGET_STRIP, 432, 40);
  song.SetController(1, 2, 3, 864, 10);         // effect in slot 1
  song.SetController(1, 9, 4, 864, 10);         // empty slot: dropped
  song.SetController(0, 44, TARGET_INSTRUMENT, 1296, 63);
  Play();
  RunMs(2000);

  struct Expected {
    char kind;
    int channel, data, value, tick;
  };
  // Compared entry by entry, so the order within a tick matters too: at 432 the note-off comes
  // first, then the note-on, then the controller.
  const Expected expected[] = {
      {'n', 0, 60, 100, 0},  {'f', 0, 60, 0, 432}, {'n', 0, 64, 90, 432}, {'c', 11, 5, 40, 432},
      {'f', 0, 64, 0, 700},  {'c', 13, 2, 10, 864}, {'n', 1, 48, 80, 1000}, {'f', 1, 48, 0, 1100},
      {'c', 0, 44, 63, 1296},
  };
  // Has to stop the test on a mismatch, because the loop indexes the expected array by the log's
  // size.
  ASSERT_EQ(targets.log.size(), std::size(expected));
  for (size_t i = 0; i < targets.log.size(); ++i) {
    const Delivery& d = targets.log[i];
    const Expected& e = expected[i];
    EXPECT_EQ(d.kind, e.kind) << i;
    EXPECT_EQ(d.channel, e.channel) << i;
    EXPECT_EQ(d.data, e.data) << i;
    EXPECT_EQ(d.value, e.value) << i;
    EXPECT_GE(d.when, e.tick) << i;
    EXPECT_LT(d.when, e.tick + kBlockMs + 1) << i;
    if (d.kind == 'c') {
      EXPECT_EQ(d.flags, CONTROLLER_EVENT) << i;
    }
  }
  // Instrument page of channel 0, mixer pages of channel 1.
  EXPECT_EQ(sequencer.TakePageRefresh(), (1u << 0) | (1u << (16 + 1)));
  // Taking the mask clears it, so a second call finds nothing.
  EXPECT_EQ(sequencer.TakePageRefresh(), 0u);
}

TEST_F(SequencerTest, BeatsClickAndBarsNotifyTheEffects) {
  transport.SetBeatsPerBar(3);
  Play();
  // A beat is 432 ticks. The run ends at 3016 after rounding, short of beat 7 at 3024; bars of 3 x
  // 432 = 1296 begin at beats 0, 3 and 6.
  RunMs(432 * 7 - 10);  // beats 0..6
  EXPECT_EQ(targets.clicks, (std::vector<bool>{true, false, false, true, false, false, true}));
  EXPECT_EQ(targets.bars, (std::vector<int>{1296, 1296, 1296}));
}

TEST_F(SequencerTest, PassingTheSongEndStopsReleasesNotesAndThePlayButton) {
  song.AddNote(0, 60, 800, 2000, 100);  // still sounding at the end
  transport.ApplySongEnd(864);
  Play();
  EXPECT_EQ(transport.m_SongEnd, 1998);  // the rebuild extended the song to its last note's step
  // Must follow Play, whose rebuild would move the end out again. The note starts at 800 and the
  // song now stops at 864, so releasing all notes has to end it.
  transport.SetSongEnd(864);
  RunMs(1200);
  EXPECT_EQ(transport.GetState(), TRANSPORT_STOPPED);
  EXPECT_EQ(targets.releaseAll, 1);
  EXPECT_EQ(sequencer.TakeReleasedButtons(), 1u << TRANSPORT_BUTTON_PLAY);
  EXPECT_EQ(Kind('f').size(), 0u);  // the note-off at 2000 was never reached
}

TEST_F(SequencerTest, LoopJumpReplaysWithoutNoteOffs) {
  song.AddNote(0, 60, 432, 1500, 100);  // ends beyond the loop
  song.AddNote(0, 62, 0, 100, 100);
  transport.SetLoop(0, 864);
  transport.SetLoopMode(true);
  Play();
  // Stops at 2572, just before the third pass ends at 2592; a fourth pass would add another
  // note-on.
  RunMs(864 * 3 - 20);
  std::vector<Delivery> ons = Kind('n');
  ASSERT_EQ(ons.size(), 6u);  // both notes in each of three passes
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(ons[pass * 2].data, 62);
    EXPECT_EQ(ons[pass * 2 + 1].data, 60);
    EXPECT_NEAR(ons[pass * 2 + 1].when, pass * 864 + 432, kBlockMs + 1);
  }
  for (const Delivery& off : Kind('f')) EXPECT_EQ(off.data, 62);  // no off for the long note
}

TEST_F(SequencerTest, RebuildsWhilePlayingNeitherRepeatNorSkipEvents) {
  // Each note has its own pitch, so a repeated or skipped event shows up in the list of pitches.
  // Neighbours overlap by 4 ticks, which puts note-offs among the note-ons.
  for (int i = 0; i < 40; ++i) song.AddNote(0, 40 + i, i * 50, i * 50 + 54, 100);
  Play();
  for (int round = 0; round < 40; ++round) {
    RunMs(48);
    // An edit ahead of the position appears; earlier material is untouched.
    song.AddNote(1, 100, transport.m_Position + 100, transport.m_Position + 154, 1);
    song.SortNotes(1);
    sequencer.RebuildPlayList(song);
  }
  // The 40 rounds take 1920 ms, and the last added note ends near 2074. Running on to 2320 passes
  // the note-offs of both tracks, 40 + 40.
  RunMs(400);
  std::vector<int> track0;
  int track1 = 0;
  for (const Delivery& d : Kind('n')) {
    if (d.channel == 0) track0.push_back(d.data);
    if (d.channel == 1) ++track1;
  }
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(40 + i);
  EXPECT_EQ(track0, expected);
  EXPECT_EQ(track1, 40);
  EXPECT_EQ(Kind('f').size(), 80u);
}

TEST_F(SequencerTest, PlayFromAnotherPositionStartsThere) {
  for (int i = 0; i < 10; ++i) song.AddNote(0, 60 + i, i * 432, i * 432 + 54, 100);
  Play();
  RunMs(1000);
  transport.Stop();
  transport.Locate(432 * 5);
  Recorder::s_PlayStart = static_cast<int>(CVirtualClock::NowMs()) - transport.m_Position;
  transport.Play();  // no rebuild: the seek request alone moves the cursor
  // Drops the three notes heard in the first 1000 ms. Nothing new is lost, as no tick has run
  // since the restart.
  targets.log.clear();
  // Covers 2160 to 2660, which holds the notes at 2160 and 2592 but not the one at 3024.
  RunMs(500);
  std::vector<Delivery> ons = Kind('n');
  ASSERT_EQ(ons.size(), 2u);
  EXPECT_EQ(ons[0].data, 65);
  EXPECT_EQ(ons[1].data, 66);
}

TEST_F(SequencerTest, ScrubbingToTheEndsReleasesItsButtons) {
  transport.Locate(100);
  transport.StartRewind();
  RunMs(100);
  EXPECT_EQ(sequencer.TakeReleasedButtons(), 1u << TRANSPORT_BUTTON_REWIND);
  transport.SetSongEnd(540);
  transport.StartForward();
  // Going from 0 to 540 within 400 ms requires forward to move faster than normal play, which
  // would cover only 400 ticks.
  RunMs(400);
  EXPECT_EQ(sequencer.TakeReleasedButtons(), 1u << TRANSPORT_BUTTON_FORWARD);
  EXPECT_TRUE(targets.log.empty());
}

// The main thread rebuilding and relocating while the mixing thread ticks.
// This test exists for the race checker: on a plain build it passes whenever
// it does not crash; under ThreadSanitizer it shows the two never share a list.
TEST(SequencerThreadsTest, RebuildsOverlapNoTick) {
  CTransport transport;
  transport.ApplyStartupDefaults();
  CPlayList playList;
  CSequencer sequencer(transport, playList);
  CTrackSet song;
  ASSERT_TRUE(song.AllocateTracks(transport.m_TicksPerStep));
  for (int i = 0; i < 2000; ++i) song.AddNote(i % 16, 60, i * 5, i * 5 + 54, 100);
  sequencer.RebuildPlayList(song);
  transport.Play();

  std::atomic<bool> quit{false};
  // Keep fatal assertions out of the stretch up to the join: returning with the thread still
  // joinable would end the whole program through std::terminate.
  std::thread mixer([&] {
    while (!quit.load()) {
      sequencer.SequencerTick();
      std::this_thread::yield();
    }
  });
  // The song is edited and rebuilt on this thread alone; the ticking thread gets its events
  // through the play list.
  for (int round = 0; round < 200; ++round) {
    song.AddNote(round % 16, 70, round * 7, round * 7 + 54, 100);
    song.SortNotes(round % 16);
    sequencer.RebuildPlayList(song);
    if (round % 50 == 0) {
      transport.Locate(0);
      transport.Play();
    }
  }
  quit = true;
  mixer.join();
  SUCCEED();  // the race checker is the judge here
}

TEST(SongTempoTest, RescalesTheSongAndTheClipboard) {
  g_Transport.ApplyStartupDefaults();
  ASSERT_TRUE(midi.AllocateTracks(g_Transport.m_TicksPerStep));
  ASSERT_TRUE(clipboard.AllocateTracks(g_Transport.m_TicksPerStep));
  // Both pointers are read again after the tempo change, so the records have to be rescaled in
  // place.
  NoteRecord* played = midi.AddNote(0, 60, 540, 594, 100);      // step 10
  NoteRecord* copied = clipboard.AddNote(0, 60, 108, 162, 100);  // step 2
  // A step is an eighth of a beat: at 120 that is 500 / 8 = 62.5 ms, rounded to 63 ticks.
  // Positions keep their step, so 540 / 54 = 10 steps becomes 10 x 63 = 630.
  ApplySongTempo(120);
  EXPECT_EQ(g_Transport.m_TicksPerStep, 63);
  EXPECT_EQ(played->m_Start, 630u);
  EXPECT_EQ(copied->m_Start, 126u);
  EXPECT_EQ(copied->m_Length, 63);
  ApplySongTempo(5);  // out of range: the slowest tempo, never a zero step
  // 250 ticks per step make a beat of 2000 ms, a tempo of 30.
  EXPECT_EQ(midi.m_Resolution, 250);
  // The song, clipboard and transport are globals, so they are emptied and reset for whatever test
  // runs next in this process.
  midi.ClearAll();
  clipboard.ClearAll();
  g_Transport.ApplyStartupDefaults();
}
