// The history's bookkeeping beside the studio: which song counts as saved as
// steps are undone, dropped and redone, and the oldest steps giving way at
// the limit.
#include "sequencer/EditHistory.h"

#include <gtest/gtest.h>

#include "sequencer/Sequencer.h"
#include "sequencer/SongEditor.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
class EditHistoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    transport.ApplyStartupDefaults();
    ASSERT_TRUE(song.AllocateTracks(transport.m_TicksPerStep));
    ASSERT_TRUE(clip.AllocateTracks(transport.m_TicksPerStep));
  }
  void Draw(int tick) { editor.AddNoteAt(0, 60, tick * transport.m_TicksPerStep, 100, 0); }

  CTransport transport;
  CPlayList playList;
  CSequencer sequencer{transport, playList};
  CTrackSet song, clip;
  CSongEditor editor{song, clip, transport, sequencer};
  CEditHistory history{editor, EditTarget{song, clip, transport, sequencer}};
};
}  // namespace

TEST_F(EditHistoryTest, TheSavedSongIsKnownThroughUndoRedoAndLostWhenItsRedoIsDropped) {
  EXPECT_FALSE(history.Unsaved());
  Draw(0);
  Draw(8);
  history.MarkSaved();
  EXPECT_FALSE(history.Unsaved());
  history.Undo();
  EXPECT_TRUE(history.Unsaved());
  history.Redo();
  EXPECT_FALSE(history.Unsaved()) << "back at the saved song";
  history.Undo();
  Draw(16);  // the saved song could only be reached by the dropped redo
  EXPECT_FALSE(history.CanRedo());
  history.Undo();
  EXPECT_TRUE(history.Unsaved());
  EXPECT_EQ(song.NoteCount(0), 1);
  history.MarkChanged();
  history.MarkSaved();
  EXPECT_FALSE(history.Unsaved());
}

TEST_F(EditHistoryTest, TheOldestStepsGiveWayAtTheLimitAndTheRestStillUndo) {
  const int edits = static_cast<int>(CEditHistory::kMaxSteps) + 5;
  for (int i = 0; i < edits; ++i) Draw(i);
  EXPECT_EQ(history.StepCount(), CEditHistory::kMaxSteps);
  EXPECT_TRUE(history.Unsaved());
  while (history.CanUndo()) ASSERT_TRUE(history.Undo());
  EXPECT_EQ(song.NoteCount(0), 5) << "the five oldest notes stay";
  EXPECT_TRUE(history.Unsaved()) << "the song as it was saved is gone with those steps";
  while (history.CanRedo()) ASSERT_TRUE(history.Redo());
  EXPECT_EQ(song.NoteCount(0), edits);
}
