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

// The selection is no step, but an undo and its redo give it back as it was:
// a note drawn, undone and redone is selected with its neighbours when the
// bar was selected, and notes deleted come back with the selection they had
// when they went.
TEST_F(EditHistoryTest, UndoAndRedoGiveTheSelectionBackAsItWas) {
  auto selection = [&] {
    std::string flags;
    for (int i = 0; i < song.NoteCount(0); ++i) flags += (song.Note(0, i)->m_Flags & NOTE_SELECTED) ? 'S' : '-';
    return flags;
  };
  for (int i = 0; i < 13; ++i) Draw(i);
  editor.SelectAll(EditScope{0, true});
  ASSERT_EQ(selection(), std::string(13, 'S'));
  history.Undo();
  history.Redo();
  EXPECT_EQ(selection(), std::string(13, 'S')) << "the redone note is selected with the others";
  editor.Copy();
  EXPECT_EQ(clip.NoteCount(0), 13);

  editor.DeselectAll();
  for (int i = 0; i < 4; ++i) editor.SelectNote(song.Note(0, i));
  ASSERT_EQ(selection(), "SSSS---------");
  editor.DeleteSelection(EditScope{0, true});
  ASSERT_EQ(song.NoteCount(0), 9);
  history.Undo();
  EXPECT_EQ(selection(), "SSSS---------") << "back as they were when deleted";
  editor.DeselectAll();
  history.Redo();
  history.Undo();
  EXPECT_EQ(selection(), "-------------") << "as they were when the redo took them";
}
