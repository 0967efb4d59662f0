/*
 * Drives CSongEditor with ticks, pixels and scopes, and checks the song, clipboard and transport
 * afterwards. A drag takes two steps: SetDragOffsets stores offsets for the selected notes, and
 * ApplyNoteDrag or MoveSelectionAcrossTracks turns them into new positions. The fixture's helpers
 * write to the song directly, so the listener logs just the edits that go through the editor. The
 * test of sounding notes also ticks the sequencer on a virtual clock and counts the releases
 * reaching each channel.
 */
#include "sequencer/SongEditor.h"

#include <gtest/gtest.h>

#include <vector>

#include "instruments/Instrument.h"
#include "platform/Clock.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongEditListener.h"

namespace {
// Counts what reaches each channel.
class CountingInstrument : public CInstrument {
public:
  int NoteOn(int note, int velocity) override {
    ++noteOns;
    lastNote = note;
    lastVelocity = velocity;
    return note;
  }
  void AllNotesOff(int) override { ++released; }
  int noteOns = 0, lastNote = -1, lastVelocity = -1, released = 0;
};

class Targets : public CSequencerTargets {
public:
  // Gives each track an instrument of its own; channel must lie in 0..kTrackCount - 1.
  CInstrument* GetInstrument(int channel) override { return &channels[channel]; }
  CPageOwner* GetStrip(int) override { return nullptr; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  // Left empty so that a channel's released count shows just the releases aimed at that channel.
  void ReleaseAllNotes() override {}
  CountingInstrument channels[kTrackCount];
};

class Listener : public CSongEditListener {
public:
  // Keeps the call order and the track mask, which has one bit per track: an edit of track 3 is
  // logged as 1 << 3.
  void BeforeEdit(const CTrackSet&, uint32_t tracks) override { calls.push_back({'b', tracks}); }
  void AfterEdit(const CTrackSet&, uint32_t tracks) override { calls.push_back({'a', tracks}); }
  struct Call {
    char kind;
    uint32_t tracks;
    bool operator==(const Call& o) const { return kind == o.kind && tracks == o.tracks; }
  };
  std::vector<Call> calls;
};

// The flag tells whether an edit is confined to its track: true holds it to the given one, false
// lets it reach all. With false, the track number still decides where a one-track clipboard is
// pasted.
constexpr EditScope kTrackScreen{0, false};
EditScope PianoRoll(int track) { return EditScope{track, true}; }

class SongEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    CVirtualClock::Enable(1000);
    transport.ApplyStartupDefaults();  // 140 BPM: 54 ticks a step, grid 1/4 = 432 ticks = 24 pixels
    ASSERT_TRUE(song.AllocateTracks(transport.m_TicksPerStep));
    ASSERT_TRUE(clip.AllocateTracks(transport.m_TicksPerStep));
    transport.SetView(206, 16);
    sequencer.SetTargets(&targets);
    editor.SetListener(&listener);
  }
  void TearDown() override { CVirtualClock::Disable(); }

  // AddNote takes the end tick, not the length. Sorting after each addition keeps song.Note(track,
  // i) in start order, which the checks by index depend on.
  NoteRecord* Note(int track, int pitch, int start, int length, bool selected = true) {
    NoteRecord* note = song.AddNote(track, pitch, start, start + length, 100);
    if (selected) note->m_Flags |= NOTE_SELECTED;
    song.SortNotes(track);
    return note;
  }
  ControllerRecord* Point(int track, int tick, bool selected = true) {
    ControllerRecord* point = song.SetController(track, 44, TARGET_INSTRUMENT, tick, 30);
    if (selected) point->m_CtlFlags |= CONTROLLER_SELECTED;
    return point;
  }
  void RunMs(int ms) {
    for (int t = 0; t < ms; t += 4) {
      CVirtualClock::AdvanceFrames(4, 1000);
      sequencer.SequencerTick();
    }
  }
  void Play() {
    // The helpers add notes to the song alone, so a play list has to be built from it before
    // anything can sound.
    sequencer.RebuildPlayList(song);
    transport.Play();
  }

  CTransport transport;
  CPlayList playList;
  CSequencer sequencer{transport, playList};
  CTrackSet song, clip;
  Targets targets;
  Listener listener;
  CSongEditor editor{song, clip, transport, sequencer};
};
}  // namespace

TEST_F(SongEditorTest, CopyAndPasteAtThePositionMoveItToTheGridLineAfterThePaste) {
  Note(3, 60, 1000, 200);
  Note(3, 62, 1100, 300);
  editor.Copy();
  transport.Locate(2000);
  editor.Paste({3, false});
  ASSERT_EQ(song.NoteCount(3), 4);
  // The copy starts at 136 after the grid line at 864 and ends at 536.
  EXPECT_EQ(song.Note(3, 2)->m_Start, 2136u);
  // The distance between the notes is kept: 2000 + (1100 - 864) = 2236, and a length of 300 puts
  // the end of the paste at 2536.
  EXPECT_EQ(song.Note(3, 3)->m_Start, 2236u);
  EXPECT_EQ(transport.m_Position, 2592);  // 2536 up to a multiple of 432
  EXPECT_FALSE(song.Note(3, 0)->m_Flags & NOTE_SELECTED) << "only the pasted notes stay selected";
  EXPECT_TRUE(song.Note(3, 3)->m_Flags & NOTE_SELECTED);

  // The paste left just its two copies selected, so the cut takes those and the originals stay.
  // The clipboard is replaced rather than added to, hence 2 notes and not 4.
  editor.Cut({3, false});
  EXPECT_EQ(song.NoteCount(3), 2);
  EXPECT_EQ(song.Note(3, 1)->m_Start, 1100u);
  EXPECT_EQ(clip.NoteCount(3), 2);
}

TEST_F(SongEditorTest, PasteGoesToItsOwnTracksOnlyFromTheTrackScreenWithSeveralTracks) {
  Note(2, 60, 0, 100);
  Note(5, 60, 0, 100);
  editor.Copy();
  struct Case {
    EditScope scope;
    int onTrack[3];  // notes on tracks 2, 5, 9 afterwards
  };
  // With the flag false, the copies return to tracks 2 and 5 and track 9 is ignored; with it true,
  // both notes land on track 9.
  const Case cases[] = {{{9, false}, {2, 2, 0}}, {{9, true}, {1, 1, 2}}};
  for (const Case& c : cases) {
    editor.Paste(c.scope);
    EXPECT_EQ(song.NoteCount(2), c.onTrack[0]);
    EXPECT_EQ(song.NoteCount(5), c.onTrack[1]);
    EXPECT_EQ(song.NoteCount(9), c.onTrack[2]);
    // Resets the tracks to one note each for the next case. The clipboard survives a paste, so
    // nothing is copied again, and since just counts are compared, the position moved by the paste
    // does not matter.
    for (int t : {2, 5, 9}) song.ClearTrack(t);
    Note(2, 60, 0, 100, false);
    Note(5, 60, 0, 100, false);
  }
  // A clipboard of one track goes to the current track on any screen.
  song.ClearAll();
  Note(2, 60, 0, 100);
  editor.Copy();
  editor.Paste({11, false});
  EXPECT_EQ(song.NoteCount(11), 1);
}

TEST_F(SongEditorTest, SelectAllTakesNotesAndPointsAndDeleteReachesTheScreensTracks) {
  Note(0, 60, 0, 100, false);
  Note(1, 60, 500, 100, false);
  Point(1, 540, false);
  editor.SelectAll(PianoRoll(1));
  EXPECT_FALSE(song.Note(0, 0)->m_Flags & NOTE_SELECTED);
  EXPECT_TRUE(song.Note(1, 0)->m_Flags & NOTE_SELECTED);
  EXPECT_TRUE(song.Controller(1, 0)->m_CtlFlags & CONTROLLER_SELECTED);
  // Now both tracks are selected, so what the next delete leaves behind shows the limit of its
  // scope, not of the selection.
  editor.SelectAll(kTrackScreen);
  editor.DeleteSelection(PianoRoll(1));
  EXPECT_EQ(song.NoteCount(1), 0);
  EXPECT_EQ(song.ControllerCount(1), 0);
  EXPECT_EQ(song.NoteCount(0), 1) << "the piano roll deletes on its own track only";
  editor.DeleteSelection(kTrackScreen);
  EXPECT_EQ(song.NoteCount(0), 0);
  editor.DeselectAll();
  EXPECT_FALSE(editor.m_DragActive);
}

TEST_F(SongEditorTest, PenNotesLandOnTheGridLineBeforeThemOneGridUnitLong) {
  transport.SetGrid(4);  // 1/8: 216 ticks
  // Grid lines lie 216 ticks apart, so 500 falls between 432 and 648 and goes back to 432.
  NoteRecord* note = editor.AddNoteAt(4, 60, 500, 32, 0);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->m_Start, 432u);
  EXPECT_EQ(note->m_Length, 216);
  EXPECT_EQ(note->m_Velocity, 32);
  transport.SetGrid(0);  // no grid: where it was drawn, one step long
  // The pitch of 200 is out of range; it is limited to 127 and the note is still added.
  note = editor.AddNoteAt(4, 200, 500, 32, 0);
  EXPECT_EQ(note->m_Start, 500u);
  EXPECT_EQ(note->m_Length, 54);
  EXPECT_EQ(note->m_Pitch, 127);
  EXPECT_TRUE(editor.EraseNote(4, note));
  EXPECT_EQ(song.NoteCount(4), 1);
}

TEST_F(SongEditorTest, PianoRollDragsMoveByWholeRowsAndGridUnits) {
  struct Case {
    int dx, dy;
    int pitch, start;
  };
  // A row is 7 pixels high and y grows downward, so a negative dy raises the pitch. The last case
  // asks for 100 rows up from pitch 60 and stops at 127.
  const Case cases[] = {
      {0, -10, 61, 864},   // 10 pixels up: one row
      {0, -3, 60, 864},    // 3 pixels: none
      {0, 15, 58, 864},    // 15 down: two rows
      {30, 0, 60, 1296},   // 30 pixels: one grid unit of 24 pixels = 432 ticks
      {-500, 0, 60, 0},    // not before the song start
      {0, -7 * 100, 127, 864},  // pitches stay within 0..127
  };
  for (const Case& c : cases) {
    song.ClearAll();
    NoteRecord* note = Note(0, 60, 864, 162);
    editor.SetDragOffsets(PianoRoll(0), c.dx, c.dy, kPitchRowPixels);
    EXPECT_TRUE(editor.m_DragActive);
    editor.ApplyNoteDrag(0);
    EXPECT_EQ(note->m_Pitch, c.pitch) << c.dx << "," << c.dy;
    EXPECT_EQ(note->m_Start, static_cast<uint32_t>(c.start)) << c.dx << "," << c.dy;
    EXPECT_EQ(note->m_Length, 162);
    // Applying uses the offset up, so it cannot move the note a second time.
    EXPECT_EQ(note->m_DragTime, 0);
  }
}

TEST_F(SongEditorTest, ResizingKeepsANoteBetweenOneGridUnitAndTheLongestLength) {
  transport.SetGrid(5);  // 1/16: a grid unit is 2 steps, 6 pixels at zoom 3
  // The note is 3 steps or 9 pixels long. A drag of 7 pixels holds one grid unit of 6, which adds
  // 2 steps to make 5.
  NoteRecord* note = Note(0, 60, 0, 3 * 54);
  editor.SetResizeMode(0, true);
  editor.SetDragOffsets(PianoRoll(0), 7, 0, kPitchRowPixels);
  editor.ApplyNoteDrag(0);
  EXPECT_EQ(note->m_Length, 5 * 54);
  EXPECT_FLOAT_EQ(note->m_LengthSteps, 5.0f);
  EXPECT_EQ(note->m_Start, 0u);

  // Shrinking stops at one grid unit on screen; stretching at 65,535 ticks.
  editor.SetDragOffsets(PianoRoll(0), -200, 0, kPitchRowPixels);
  // The lower limit wins over the grid here: -9 is not a multiple of the 6-pixel unit.
  EXPECT_EQ(note->m_DragTime, -9);  // from 15 pixels long back to 6
  editor.ApplyNoteDrag(0);
  EXPECT_EQ(note->m_Length, 2 * 54);
  // Only m_Length is changed, so the drag must start from it and not from m_LengthSteps. 120
  // pixels are 40 steps, and 65000 + 40 * 54 = 67160 exceeds the limit.
  note->m_Length = 65000;
  editor.SetDragOffsets(PianoRoll(0), 120, 0, kPitchRowPixels);
  editor.ApplyNoteDrag(0);
  EXPECT_EQ(note->m_Length, 65535);
}

TEST_F(SongEditorTest, ABarMovedAcrossTracksTakesItsPointsAlongAndStopsAtTheLastTrack) {
  Note(2, 60, 432, 100);
  Point(2, 540);
  Point(2, 1080, false);  // stays where it is
  Note(4, 50, 864, 100, false);
  // 24 pixels are one grid unit of 432 ticks. The 5 pixels beyond two rows of 19 do not count, so
  // the note goes from track 2 to track 4.
  editor.SetDragOffsets(kTrackScreen, 24, 2 * 19 + 5, kTrackRowPixels);
  editor.MoveSelectionAcrossTracks();
  EXPECT_EQ(song.NoteCount(2), 0);
  ASSERT_EQ(song.NoteCount(4), 2);
  EXPECT_EQ(song.Note(4, 0)->m_Start, 864u);
  ASSERT_EQ(song.ControllerCount(4), 1) << "the point moved, not copied";
  // Controller positions are stored in steps: 540 is step 10, the drag adds 8, and 18 * 54 = 972.
  EXPECT_EQ(song.Controller(4, 0)->m_Position * 54, 540 + 432);
  EXPECT_EQ(song.ControllerCount(2), 1);

  // Far below the last track: it stops on track 15 instead of vanishing.
  editor.SetDragOffsets(kTrackScreen, 0, 30 * 19, kTrackRowPixels);
  editor.MoveSelectionAcrossTracks();
  int total = 0;
  for (int t = 0; t < kTrackCount; ++t) total += song.NoteCount(t);
  // The moved note is still selected, and 4 + 30 rows is limited to track 15. The other note on
  // track 4 was never selected and stays there.
  EXPECT_EQ(total, 2);
  EXPECT_EQ(song.NoteCount(15), 1);
}

TEST_F(SongEditorTest, QuantizeFollowsTheGridAndNoGridLeavesNotesAlone) {
  Note(0, 60, 107, 100, false);
  Note(0, 62, 1000, 100);
  Note(1, 62, 300, 100, false);
  transport.SetGrid(0);
  editor.QuantizeSong();
  EXPECT_EQ(song.Note(0, 0)->m_Start, 107u);
  transport.SetGrid(3);  // 432
  // The three calls reach further each time: the selected notes of a track, the whole track, then
  // the song. Notes go to the nearest line in either direction: 1000 to 864, 107 to 0, 300 to 432.
  editor.QuantizeNotes(0);
  EXPECT_EQ(song.Note(0, 1)->m_Start, 864u);
  EXPECT_EQ(song.Note(0, 0)->m_Start, 107u);
  editor.QuantizeTrack(0);
  EXPECT_EQ(song.Note(0, 0)->m_Start, 0u);
  EXPECT_EQ(song.Note(1, 0)->m_Start, 300u);
  editor.QuantizeSong();
  EXPECT_EQ(song.Note(1, 0)->m_Start, 432u);
}

TEST_F(SongEditorTest, VelocitiesAndPointsFromTheLane) {
  Note(0, 60, 432, 100, false);
  Note(0, 64, 470, 100, false);
  Note(0, 67, 600, 100, false);
  // 440 is 8 ticks from the note at 432 and 30 from the one at 470, both within 54; the note at
  // 600 is 160 away. The result is the number of notes changed.
  EXPECT_EQ(editor.SetVelocityAt(0, 20, 440), 2);  // starts within one step of 440
  EXPECT_EQ(song.Note(0, 0)->m_Velocity, 20);
  EXPECT_EQ(song.Note(0, 2)->m_Velocity, 100);
  EXPECT_EQ(editor.SetVelocityAt(0, 20, 5000), 0);

  EXPECT_TRUE(editor.SetControllerAt(0, 9, 2, 540, 10));
  EXPECT_TRUE(editor.SetControllerAt(0, 9, 2, 560, 50));  // the same step: changed, not added
  ASSERT_EQ(song.ControllerCount(0), 1);
  EXPECT_EQ(song.Controller(0, 0)->m_Value, 50);
  // The target has to match as well as the controller and the step, so asking for target 3 erases
  // nothing.
  EXPECT_FALSE(editor.EraseControllerAt(0, 9, 3, 540));
  EXPECT_TRUE(editor.EraseControllerAt(0, 9, 2, 540));
  editor.SetControllerAt(0, 9, 2, 540, 10);
  editor.DeleteControllers(0);
  EXPECT_FALSE(song.HasControllers(0));
}

TEST_F(SongEditorTest, EveryEditIsAnnouncedOnceAndAStrokeIsOneEdit) {
  Note(3, 60, 0, 100);
  editor.DeleteSelection(kTrackScreen);
  editor.SelectAll(kTrackScreen);  // selection is no edit
  editor.DeleteSelection(kTrackScreen);  // nothing selected: no edit
  editor.BeginStroke();
  editor.SetControllerAt(5, 1, 0, 0, 10);
  editor.SetControllerAt(5, 1, 0, 54, 20);
  editor.SetControllerAt(6, 1, 0, 54, 20);
  editor.EndStroke();
  using C = Listener::Call;
  // The delete had all tracks in scope but names just track 3, which held the selection. In the
  // stroke, the second change on track 5 adds no call, and EndStroke reports tracks 5 and 6
  // together.
  EXPECT_EQ(listener.calls, (std::vector<C>{{'b', 1u << 3}, {'a', 1u << 3}, {'b', 1u << 5}, {'b', 1u << 6},
                                            {'a', (1u << 5) | (1u << 6)}}));
}

TEST_F(SongEditorTest, APlayingNoteMovedOrDeletedIsReleasedNotLeftHanging) {
  Note(0, 60, 0, 1000, false);
  Note(1, 64, 0, 1000, false);
  Play();
  RunMs(100);
  ASSERT_EQ(targets.channels[0].noteOns, 1);
  editor.AddNoteAt(2, 70, 2000, 64, 0);  // an added note releases nothing
  editor.SelectAll(PianoRoll(0));
  editor.SetDragOffsets(PianoRoll(0), 0, -7, kPitchRowPixels);
  editor.ApplyNoteDrag(0);
  // Two ticks pass before the counts are read, so a release that waits for the next tick is
  // included.
  RunMs(8);
  EXPECT_EQ(targets.channels[0].released, 1);
  EXPECT_EQ(targets.channels[1].released, 0);
  EXPECT_EQ(targets.channels[2].released, 0);
  editor.SelectAll(PianoRoll(1));
  editor.DeleteSelection(PianoRoll(1));
  RunMs(8);
  EXPECT_EQ(targets.channels[1].released, 1);

  // Stopped, nothing sounds and nothing needs releasing.
  transport.Stop();
  editor.SelectAll(PianoRoll(0));
  editor.DeleteSelection(PianoRoll(0));
  RunMs(8);
  // Still 1 from the earlier drag: deleting the note while stopped added no release.
  EXPECT_EQ(targets.channels[0].released, 1);
}

TEST_F(SongEditorTest, LoopZoomAndSongFinishFromTheMenu) {
  transport.Locate(2000);
  transport.SetLoop(0, 1000);
  // A start at 2000 would lie past the end at 1000, so the end moves along. Further down, an end
  // at 1500 pulls the start back in the same way.
  editor.SetLoopStartHere();
  EXPECT_EQ(transport.m_LoopStart, 2000);
  EXPECT_EQ(transport.m_LoopEnd, 2000);
  transport.Locate(1500);
  editor.SetLoopEndHere();
  EXPECT_EQ(transport.m_LoopStart, 1500);
  EXPECT_EQ(transport.m_LoopEnd, 1500);

  editor.SetZoomFromMenu(5);
  EXPECT_EQ(transport.m_PixelsPerStep, 5);
  EXPECT_EQ(editor.MenuZoom(), 5);

  // Bars count from 1, so finishing at bar 13 means 12 bars of 4 * 432 = 1728 ticks.
  // SongFinishBars is the inverse, and writing its 5 back leaves the end unchanged.
  editor.SetSongFinishBars(13);
  EXPECT_EQ(transport.m_SongEnd, 12 * 1728);
  transport.SetSongEnd(4 * 1728);
  EXPECT_EQ(editor.SongFinishBars(), 5);
  editor.SetSongFinishBars(5);
  EXPECT_EQ(transport.m_SongEnd, 4 * 1728);

  transport.SetViewStart(0);
  EXPECT_EQ(editor.SnapX(-5), 0);
  // Whole-number division makes 14 * 5 / 3 equal 23, the same x that XToTicks gets; the two must
  // be changed together.
  EXPECT_EQ(editor.SnapX(14 * 5 / 3), transport.Snap(transport.XToTicks(23), SNAP_NEAREST));
}
