/*
 * Checks copying a selection from one track set to another and pasting it back out. Both tests
 * build a song from selected notes and controller points, run CopySelection into a clip set, then
 * compare starts, flags, counts and the returned tick. The paste test feeds that clip to
 * PasteTracks with several time and track shifts. Note times are in ticks, while controller
 * positions are read back in steps of kResolution ticks.
 */
#include "sequencer/TrackCopy.h"

#include <gtest/gtest.h>

#include "sequencer/TrackSet.h"

namespace {
constexpr int kResolution = 54;

class TrackCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(song.AllocateTracks(kResolution));
    ASSERT_TRUE(clip.AllocateTracks(kResolution));
  }
  NoteRecord* Selected(int track, int pitch, int start, int end) {
    NoteRecord* note = song.AddNote(track, pitch, start, end, 100);
    note->m_Flags |= NOTE_SELECTED;
    song.SortNotes(track);
    return note;
  }
  CTrackSet song, clip;
};
}  // namespace

TEST_F(TrackCopyTest, CopyRebasesOnTheGridLineBeforeTheEarliestSelection) {
  Selected(2, 60, 1000, 1200);
  Selected(5, 64, 1500, 1600);
  song.AddNote(2, 70, 1100, 1300, 100);  // unselected: stays behind
  song.SetController(5, 7, TARGET_STRIP, 54 * 30, 40)->m_CtlFlags |= CONTROLLER_SELECTED;
  clip.AddNote(0, 1, 0, 0, 1);  // the clipboard's old content goes

  // The earliest selected start, 1000, rounds down to a multiple of 432: 2 * 432 = 864. Each
  // copied time loses that base, so 1000 becomes 136 and 1500 becomes 636.
  EXPECT_EQ(CopySelection(song, clip, 432, true), 864);
  ASSERT_EQ(clip.NoteCount(0), 0);
  ASSERT_EQ(clip.NoteCount(2), 1);
  EXPECT_EQ(clip.Note(2, 0)->m_Start, 136u);
  EXPECT_EQ(clip.Note(2, 0)->m_Length, 200);
  EXPECT_TRUE(clip.Note(2, 0)->m_Flags & NOTE_SELECTED);
  ASSERT_EQ(clip.NoteCount(5), 1);
  EXPECT_EQ(clip.Note(5, 0)->m_Start, 636u);
  ASSERT_EQ(clip.ControllerCount(5), 1);
  // 1620 - 864 = 756 ticks, which is exactly step 14.
  EXPECT_EQ(clip.Controller(5, 0)->m_Position * kResolution, 54 * 30 - 864);

  // An earlier point lowers the base; without rebase times are kept.
  song.SetController(2, 1, TARGET_INSTRUMENT, 54 * 4, 10)->m_CtlFlags |= CONTROLLER_SELECTED;
  // The new point at tick 216 lies before the first grid line at 432, so the base drops to 0.
  EXPECT_EQ(CopySelection(song, clip, 432, true), 0);
  EXPECT_EQ(CopySelection(song, clip, 432, false), 0);
  EXPECT_EQ(clip.Note(2, 0)->m_Start, 1000u);
}

TEST_F(TrackCopyTest, PasteKeepsTracksOrGathersThemAndLeavesOutWhatCannotLand) {
  Selected(2, 60, 136, 336);
  Selected(5, 64, 636, 736);
  song.SetController(5, 7, TARGET_STRIP, 54 * 20, 40)->m_CtlFlags |= CONTROLLER_SELECTED;
  CopySelection(song, clip, 0, false);

  CTrackSet dst;
  ASSERT_TRUE(dst.AllocateTracks(kResolution));
  struct Case {
    // A target of 0 keeps each track, shifted by trackOffset; a target of n gathers everything
    // into track n - 1.
    int offset, trackOffset, target;
    // 1080 is the controller point at step 20, later than the last note end, 736. It counts even
    // when trackOffset 11 pushes its track out of range.
    int end;
    int notesOn[16];
  };
  const Case cases[] = {
      {2000, 0, 0, 2000 + 1080, {0, 0, 1, 0, 0, 1}},                      // each to its own track
      {0, 0, 8, 1080, {0, 0, 0, 0, 0, 0, 0, 2}},                           // all into track 7
      {0, 11, 0, 1080, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},        // track 16 lies outside
      {-400, 0, 0, -400 + 1080, {0, 0, 0, 0, 0, 1}},                       // a start before 0 is left out
  };
  for (const Case& c : cases) {
    dst.ClearAll();
    EXPECT_EQ(PasteTracks(dst, clip, c.offset, c.trackOffset, c.target), c.end) << c.offset << " " << c.target;
    for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(dst.NoteCount(t), c.notesOn[t]) << "track " << t;
  }
  dst.ClearAll();
  PasteTracks(dst, clip, 2000, 0, 0);
  EXPECT_EQ(dst.Note(2, 0)->m_Start, 2136u);
  EXPECT_TRUE(dst.Note(2, 0)->m_Flags & NOTE_SELECTED);
  ASSERT_EQ(dst.ControllerCount(5), 1);
  // 3080 / 54 truncates to step 57.
  EXPECT_EQ(dst.Controller(5, 0)->m_Position, (2000 + 1080) / kResolution);
  EXPECT_TRUE(dst.Controller(5, 0)->m_CtlFlags & CONTROLLER_SELECTED);
}
