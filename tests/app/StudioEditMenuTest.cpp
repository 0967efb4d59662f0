// The edit menu's editing items and the Delete and Q keys, through the
// running studio: what they do to the song, the loop and the zoom.
#include <gtest/gtest.h>

#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/EditMenuPick.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"
#include "ui/ModalLoop.h"

#include <tuple>

namespace {
constexpr int kRow = 16;  // one menu row

// Gives the start ticks in the track's stored order, copied out on the studio's side so that the
// test compares values and not live notes.
std::vector<int> Starts(CStudioHarness& studio, int track) {
  return studio.OnStudio([track] {
    std::vector<int> starts;
    for (int i = 0; i < midi.NoteCount(track); ++i) starts.push_back(static_cast<int>(midi.Note(track, i)->m_Start));
    return starts;
  });
}

// Puts notes of pitch 60, 100 ticks long, straight into the track set. Sorting comes after the
// last one, as Starts reports them in stored order.
void AddNotes(CStudioHarness& studio, int track, std::vector<int> starts) {
  studio.OnStudio([track, starts] {
    for (int start : starts) midi.AddNote(track, 60, start, start + 100, 64);
    midi.SortNotes(track);
  });
}

// The screen tabs are 48 pixels wide along the bottom, and the tap hits the middle of one: index 1
// gives x = 72. The tests below use index 0 for the track screen and 3 for the mixer.
void ShowPianoRoll(CStudioHarness& studio) { studio.Tap(1 * 48 + 24, 312); }
}  // namespace

TEST(StudioEditMenu, QuantizeTrackPutsTheCurrentTracksNotesOnTheGrid) {
  CStudioHarness studio;
  AddNotes(studio, 0, {100, 500, 1000});
  AddNotes(studio, 1, {100});
  ShowPianoRoll(studio);
  PickEdit(studio, EDIT_QUANTIZE_TRACK);  // grid 1/4 at 140 BPM: 432 ticks
  // Each start goes to the nearest multiple of 432: 100 is under the halfway 216 and falls to 0,
  // 500 falls to 432, and 1000 to 864.
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{0, 432, 864}));
  EXPECT_EQ(Starts(studio, 1), (std::vector<int>{100}));
  // Q on the track screen quantizes the whole song; on the mixer nothing.
  studio.Tap(0 * 48 + 24, 312);
  AddNotes(studio, 2, {300});
  studio.Tap(3 * 48 + 24, 312);
  studio.Key('Q');
  // 300 is off the grid, so finding it unmoved shows that the mixer ignored Q.
  EXPECT_EQ(Starts(studio, 2), (std::vector<int>{300}));
  studio.Tap(0 * 48 + 24, 312);
  studio.Key('Q');
  EXPECT_EQ(Starts(studio, 1), (std::vector<int>{0}));
  // 300 is past the halfway 216, so it goes up to 432, where track 1's 100 went down to 0.
  EXPECT_EQ(Starts(studio, 2), (std::vector<int>{432}));
}

TEST(StudioEditMenu, SelectAllThenDeleteEmptiesTheTrackPointsIncluded) {
  CStudioHarness studio;
  AddNotes(studio, 0, {0, 432, 2000});
  AddNotes(studio, 1, {0});
  studio.OnStudio([] { midi.SetController(0, 44, 0, 540, 20); });
  ShowPianoRoll(studio);
  PickEdit(studio, EDIT_SELECT_ALL);
  // The mixer ignores Delete; the piano roll deletes its own track's selection.
  studio.Tap(3 * 48 + 24, 312);
  studio.Key(VK_DELETE);
  // The selection outlives the change of screen: these three notes are still there, and the next
  // Delete takes them without selecting again.
  EXPECT_EQ(Starts(studio, 0).size(), 3u);
  ShowPianoRoll(studio);
  studio.Key(VK_DELETE);
  EXPECT_TRUE(Starts(studio, 0).empty());
  EXPECT_FALSE(studio.OnStudio([] { return midi.HasControllers(0); }));
  EXPECT_EQ(Starts(studio, 1).size(), 1u);
}

TEST(StudioEditMenu, CutCopyPasteAndDeleteControllers) {
  CStudioHarness studio;
  AddNotes(studio, 0, {432, 864});
  studio.OnStudio([] { midi.SetController(0, 44, 0, 540, 20); });
  PickEdit(studio, EDIT_SELECT_ALL);
  PickEdit(studio, EDIT_COPY);
  // 4000 is not a multiple of 432, so the result shows that a paste is not snapped. Notes shift by
  // 4000 - 432 = 3568, which takes 864 to 4432.
  studio.OnStudio([] { g_Transport.Locate(4000); });
  PickEdit(studio, EDIT_PASTE);
  // The copy starts on its grid line (432): the paste starts at the position.
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{432, 864, 4000, 4432}));
  // The last pasted note ends at 4432 + 100 = 4532, and the position moves on to the next grid
  // line, 11 * 432 = 4752.
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); }), 4752);
  // Nothing is selected in between: the cut takes what the paste has just put in, so the pasted
  // notes must be left as the selection.
  PickEdit(studio, EDIT_CUT);
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{432, 864}));
  EXPECT_EQ(studio.OnStudio([] { return midi.ControllerCount(0); }), 1);
  PickEdit(studio, EDIT_DELETE_CONTROLLERS);
  EXPECT_FALSE(studio.OnStudio([] { return midi.HasControllers(0); }));
}

TEST(StudioEditMenu, LoopMarkersFollowThePositionAndZoomSetsThePixelsPerStep) {
  CStudioHarness studio;
  studio.OnStudio([] { g_Transport.Locate(3000); });
  PickEdit(studio, EDIT_LOOP_START);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_LoopStart); }), 3000);
  // Setting the start brings the end to 3000 as well, so the loop is empty until the end is set to
  // 5000.
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_LoopEnd); }), 3000);
  studio.OnStudio([] { g_Transport.Locate(5000); });
  PickEdit(studio, EDIT_LOOP_END);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_LoopEnd); }), 5000);

  PickEdit(studio, EDIT_ZOOM);
  // The zoom choices open in the same menu object, so its top is read again. Rows count from 0:
  // row 5 is x6, tapped 88 pixels below the top.
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(20, top + 5 * kRow + kRow / 2);  // "06#x6"
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_PixelsPerStep); }), 6);
  // Multiplication binds before the shift: 192 >> 2 = 48 pixels.
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.m_GridPixels; }), 6 * 32 >> 2);
}

// With controller points and both an undo and a redo step the menu has every
// optional row: all of it is on the screen, and its last rows can be picked.
TEST(StudioEditMenu, WithEveryOptionalRowTheMenuFitsAndRedoAndExitCanBePicked) {
  for (int screen : {SCREEN_TRACKS, SCREEN_PIANO_ROLL}) {
    SCOPED_TRACE(screen);
    CStudioHarness studio;
    // The screen constants count from 1 and the tabs from 0.
    studio.Tap((screen - 1) * 48 + 24, 312);
    // Two edits with one undone leave a step to undo and a step to redo. The controller point is
    // set outside both changes, so the undo takes back only the second note.
    studio.OnStudio([] {
      midi.SetController(0, 5, 0, 100, 30);
      g_Studio.m_History.BeginChange();
      g_Studio.m_SongEditor.AddNoteAt(0, 60, 0, 64, 200);
      g_Studio.m_History.EndChange("Draw Note");
      g_Studio.m_History.BeginChange();
      g_Studio.m_SongEditor.AddNoteAt(0, 62, 400, 64, 200);
      g_Studio.m_History.EndChange("Draw Note");
      g_Studio.UndoEdit();
    });
    studio.Key(VK_F2);
    const auto shape = studio.OnStudio([] {
      return std::make_tuple(g_DropDownMenu.Items().Count(), g_DropDownMenu.Rows(), g_DropDownMenu.Top(),
                             g_DropDownMenu.Bottom());
    });
    // 18 rows of 16 pixels are 288, which fits the 320-pixel screen height.
    EXPECT_EQ(std::get<0>(shape), 18);
    EXPECT_EQ(std::get<1>(shape), std::get<0>(shape)) << "every row on the screen";
    EXPECT_GE(std::get<2>(shape), 0);
    EXPECT_LE(std::get<3>(shape), 320);
    // Redo is the last row but one, just above Exit: 18 - 2 = 16.
    const int redoRow = std::get<0>(shape) - 2;
    EXPECT_EQ(studio.OnStudio([&] { return g_DropDownMenu.Items().Id(redoRow); }), EDIT_REDO);
    studio.Tap(40, std::get<2>(shape) + redoRow * kRow + kRow / 2);
    EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(0); }), 2) << "Redo Draw Note";
    studio.Key(VK_F2);
    // The redo has used up the redo step, so the menu can have other rows and another top than
    // before. Both are read again, and Exit is found as the last row.
    const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
    const int exitRow = studio.OnStudio([] { return g_DropDownMenu.Items().Count() - 1; });
    studio.Tap(40, top + exitRow * kRow + kRow / 2);
    EXPECT_EQ(studio.OnStudio([] { return ModalDepth(); }), 1) << "\"Song Not Saved\" asks";
    // Takes the question down before this round's studio is destroyed.
    studio.Key(VK_ESCAPE);
  }
}
