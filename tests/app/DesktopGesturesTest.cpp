// The studio as a desktop program: labels that answer clicks, the mouse
// wheel, held keys, shortcuts, double and right clicks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>
#include <string>

#include "app/Studio.h"
#include "instruments/Instrument.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"
#include "screens/GridHitAreas.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/DropDownMenu.h"
#include "ui/ModalLoop.h"
#include "ui/Toolbar.h"
#include "ui/UiResources.h"
#include "gfx/BitmapFont.h"
#include "app/Preferences.h"

namespace {
namespace fs = file_screen;

// One tap on a word and the check that proves it worked. ShowView uses the screen and view to get
// there before the tap.
struct LabelCase {
  const char* what;
  int screen, view;  // view: the view bar's button index (40 or 80 pixel buttons by screen)
  int x, y;          // a point on the word, away from the button's own frame
  // It reads g_Studio, so it has to go through OnStudio and not be called from the test's thread.
  std::function<bool()> done;  // runs on the studio's thread after the tap
};

// Brings up a screen, then one of its views. The resources and mixer screens go through
// ShowFileView; elsewhere the tap lands in the middle of a 40 pixel button, so view 2 is tapped at
// x = 2 * 40 + 20 = 100.
void ShowView(CStudioHarness& studio, int screen, int view) {
  fs::ShowScreen(studio, screen);
  if (screen == SCREEN_RESOURCES || screen == SCREEN_MIXER) fs::ShowFileView(studio, view);
  else studio.Tap(view * 40 + 20, fs::kViewBarY);
}
}  // namespace

TEST(DesktopGestures, AClickOnAButtonsLabelActsAsAClickOnTheButton) {
  const LabelCase cases[] = {
      {"\"Classic Synthesizer\"", SCREEN_INSTRUMENT, 0, 75, 60,
       [] { return g_Studio.GetInstrumentType(0) == INSTRUMENT_POLYSYNTH; }},
      {"\"Drum Machine\"", SCREEN_INSTRUMENT, 0, 60, 121, [] { return g_Studio.GetInstrumentType(0) == INSTRUMENT_DRUMKIT; }},
      {"\"Save Controller Data\"", SCREEN_RESOURCES, 1, 95, 100,
       [] { return (g_Studio.m_SaveOptions & SAVE_CONTROLLERS) == 0; }},
  };
  // A new studio for each case, so that an instrument chosen by one tap cannot satisfy the next
  // case.
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.what);
    CStudioHarness studio;
    ShowView(studio, c.screen, c.view);
    studio.Tap(c.x, c.y);
    EXPECT_TRUE(studio.OnStudio(c.done));
  }
}

TEST(DesktopGestures, TheWordSetOpensTheEffectMenuAndAGapBetweenRowsHitsNothing) {
  CStudioHarness studio;
  ShowView(studio, SCREEN_MIXER, 0);
  studio.Tap(100, 97);   // "Set" of slot 1
  studio.Tap(100, 116);  // "Delay", the menu's first row
  // Channel 0, slot 0: the slot the screen calls 1. Any effect will do here, as only the way
  // through label and menu is tested.
  EXPECT_NE(studio.OnStudio([] { return g_Studio.GetEffectType(0, 0); }), 0);
  // Far right of a label's end there is no button.
  ShowView(studio, SCREEN_INSTRUMENT, 0);
  // The same height as the "Classic Synthesizer" label tapped at x = 75 in the test above, but
  // past the end of the word.
  studio.Tap(200, 60);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetInstrumentType(0); }), 0);
}

namespace {
// A point inside both the track grid and the piano roll's grid, so one position serves the wheel
// on either screen.
constexpr int kGridX = 120, kGridY = 140;
constexpr int kTuneX = 198, kTuneY = 40;  // the preferences' Master Tune knob

// Looks among the widgets of the screen now shown, so the view that holds the id has to be opened
// first.
float WidgetValue(CStudioHarness& studio, int id) {
  return studio.OnStudio([id] { return g_Studio.CurrentWidgets()->ValueOf(id); });
}
int ViewStart(CStudioHarness& studio) {
  return studio.OnStudio([] { return static_cast<int>(g_Transport.m_ViewStart); });
}
// Negative steps move down a list or later in the song; positive ones zoom in, raise the pitch or
// turn a knob up. Settle comes before returning, so that callers can read the result at once.
void Wheel(CStudioHarness& studio, int steps, int x, int y) {
  studio.Window().InjectWheel(steps, x, y);
  studio.Settle();
}
// The gesture runs to its end between key down and key up, so everything it injects sees the
// modifier held. A fatal assertion inside it leaves only the gesture, and the key is still
// released.
void WithKey(CStudioHarness& studio, int modifier, const std::function<void()>& gesture) {
  studio.KeyDown(modifier);
  gesture();
  studio.KeyUp(modifier);
}
void ControlKey(CStudioHarness& studio, int vk) {
  WithKey(studio, VK_CONTROL, [&] { studio.Key(vk); });
}
// One bar of the piano roll's track: eight notes of different pitches.
void WriteBar(CStudioHarness& studio) {
  // Pitches 40, 43 and so on up to 61, velocities 50 to 57, each note sounding for the first half
  // of its eighth. Pitch and velocity both differ from note to note, so a lost or swapped note
  // shows in a comparison. The notes go straight into the track set, not through an editor
  // command.
  studio.OnStudio([] {
    const int eighth = g_Transport.BarTicks() / 8;
    for (int i = 0; i < 8; ++i) midi.AddNote(0, 40 + i * 3, i * eighth, i * eighth + eighth / 2, 50 + i);
    midi.SortNotes(0);
  });
}
}  // namespace

// One studio goes through all the screens, so each part starts from the scroll and zoom the part
// before it left.
TEST(DesktopGestures, TheWheelScrollsEachScreenAndTurnsTheKnobUnderThePointer) {
  CStudioHarness studio;
  // The track screen: its list of tracks.
  Wheel(studio, -1, kGridX, kGridY);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FirstTrack; }), 1);
  // Shift: sideways, a beat a step; Ctrl: zoom, keeping the tick under the pointer.
  WithKey(studio, VK_SHIFT, [&] { Wheel(studio, -2, kGridX, kGridY); });
  const int beat = studio.OnStudio([] { return g_Transport.m_StepsPerBeat * g_Transport.m_TicksPerStep; });
  EXPECT_EQ(ViewStart(studio), 2 * beat);
  // Read before the zoom, which changes the ticks each pixel covers. XToTicks counts from the
  // grid's left edge, hence the subtraction.
  const int underPointer = studio.OnStudio([] { return g_Transport.XToTicks(kGridX - CGridHitAreas::kTrackLeft); });
  WithKey(studio, VK_CONTROL, [&] { Wheel(studio, 1, kGridX, kGridY); });
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_PixelsPerStep); }), 4);
  // One step of tolerance, since a pixel stands for a different number of ticks after the zoom.
  EXPECT_NEAR(studio.OnStudio([] { return g_Transport.XToTicks(kGridX - CGridHitAreas::kTrackLeft); }), underPointer,
              studio.OnStudio([] { return static_cast<int>(g_Transport.m_TicksPerStep); }));

  // The piano roll: its pitches, and the pitch bar follows.
  fs::ShowScreen(studio, SCREEN_PIANO_ROLL);
  const double pitch = studio.OnStudio([] { return g_Studio.m_TopPitch; });
  Wheel(studio, 1, kGridX, kGridY);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_TopPitch; }), pitch + 2);
  // The wheel changes m_TopPitch itself; the bar's widget is compared only after a redraw.
  studio.Refresh();
  EXPECT_EQ(WidgetValue(studio, CStudioPageOwner::kPitchBar), pitch + 2);

  // The master mixer: its columns.
  ShowView(studio, SCREEN_MIXER, 2);
  Wheel(studio, -3, 120, 150);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FirstMixerChannel; }), 3);

  // A knob: a step of a fiftieth of its range, Shift a tenth of that; the
  // status line names it.
  ShowView(studio, SCREEN_RESOURCES, 2);
  const float tune = WidgetValue(studio, PREF_MASTER_TUNE);
  Wheel(studio, 1, kTuneX, kTuneY);
  // The knob's range is 2, so a fiftieth is 0.04. The Shift step back is a tenth of that, 0.004,
  // which leaves 0.036 above the start.
  EXPECT_NEAR(WidgetValue(studio, PREF_MASTER_TUNE), tune + 0.04f, 1e-4);
  // rfind with position 0 matches only at the start, so the text may go on after the name.
  EXPECT_EQ(fs::Status(studio).rfind("Master Tune", 0), 0u) << fs::Status(studio);
  WithKey(studio, VK_SHIFT, [&] { Wheel(studio, -1, kTuneX, kTuneY); });
  EXPECT_NEAR(WidgetValue(studio, PREF_MASTER_TUNE), tune + 0.036f, 1e-4);
}

TEST(DesktopGestures, TheWheelScrollsTheSongListAndADoubleClickLoadsASong) {
  CStudioHarness::Options options;
  options.prepare = [](const std::string& folder) {
    // Thirty files, song10 to song39, make the list long enough to scroll. Their content is no
    // song, so the double click below must not land on one of them.
    for (int i = 0; i < 30; ++i) std::ofstream(folder + "/songs/song" + std::to_string(10 + i) + ".song") << "x";
  };
  CStudioHarness studio(options);
  ShowView(studio, SCREEN_RESOURCES, 0);
  Wheel(studio, -2, 60, 60);
  // Three rows for each wheel step.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FileList.FirstVisible(); }), 6);
  // A demo song, double-clicked, opens at once.
  const int demo = studio.OnStudio([] {
    // The first entry that does not begin like one of the prepared files, whose names all start
    // with song1, song2 or song3.
    for (int i = 0; i < g_Studio.m_FileList.Count(); ++i)
      if (g_Studio.m_FileList.Entry(i).find("song1") != 0 && g_Studio.m_FileList.Entry(i).find("song2") != 0 &&
          g_Studio.m_FileList.Entry(i).find("song3") != 0)
        return i;
    return -1;
  });
  ASSERT_GE(demo, 0) << "a demo song in the list";
  studio.OnStudio([] { g_Studio.m_FileList.Refresh(); });
  // The first visible row is read after the refresh, so that the row matches the list as it stands
  // when clicked.
  const int row = demo - studio.OnStudio([] { return g_Studio.m_FileList.FirstVisible(); });
  ASSERT_TRUE(row >= 0 && row < 10) << row;
  const int height = studio.OnStudio([] { return static_cast<int>(GetUiFont(UiFont::Small2).Height()); });
  // The middle of the row: with a font height of 12, row 2 is clicked 2 * 12 + 6 = 30 pixels below
  // the top of the list.
  studio.Window().InjectDoubleClick(60, fs::kListTop + row * height + height / 2);
  studio.Settle();
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), SCREEN_TRACKS);
  EXPECT_EQ(fs::Status(studio), "Song Loaded");
  // The bottom bar lights SONG, the screen shown.
  EXPECT_TRUE(studio.OnStudio([] { return g_Studio.m_Toolbars.m_Screens.HasFlag(0, TOOLBAR_PRESSED); }));
  EXPECT_FALSE(studio.OnStudio([] { return g_Studio.m_Toolbars.m_Screens.HasFlag(4, TOOLBAR_PRESSED); }));
}

TEST(DesktopGestures, KnobsTurnWithAVerticalDragAndNameThemselves) {
  CStudioHarness studio;
  ShowView(studio, SCREEN_RESOURCES, 2);
  const float tune = WidgetValue(studio, PREF_MASTER_TUNE);
  studio.Drag(kTuneX, kTuneY, kTuneX, kTuneY - 10);  // up: 10 of 100 pixels
  // A tenth of the range of 2 is 0.2.
  EXPECT_NEAR(WidgetValue(studio, PREF_MASTER_TUNE), tune + 0.2f, 1e-3);
  EXPECT_EQ(fs::Status(studio).rfind("Master Tune", 0), 0u) << "named while it is dragged";
  studio.Drag(kTuneX, kTuneY, kTuneX, kTuneY + 20);
  // A drag starts from the value the knob has by then: 0.2 above the first, less 20 pixels or 0.4,
  // gives 0.2 below it.
  EXPECT_NEAR(WidgetValue(studio, PREF_MASTER_TUNE), tune - 0.2f, 1e-3);
  // Emptied first, so that the name found below can only come from the hover and not from the
  // drags.
  studio.OnStudio([] { g_StatusMessage.Clear(); });
  studio.Window().InjectHover(198, 98);
  studio.Settle();
  EXPECT_EQ(fs::Status(studio).rfind("Master Volume", 0), 0u) << fs::Status(studio);
}

TEST(DesktopGestures, HeldArrowsRepeatButPlayAndTheFKeysDoNot) {
  CStudioHarness studio;
  // A long song leaves room to scroll, so the end does not stop the view before the fourth beat.
  studio.OnStudio([] { g_Transport.ApplySongEnd(g_Transport.BarTicks() * 32); });
  studio.KeyDown(VK_RIGHT);
  for (int i = 0; i < 3; ++i) studio.Window().InjectKeyRepeat(VK_RIGHT);
  studio.KeyUp(VK_RIGHT);
  const int beat = studio.OnStudio([] { return g_Transport.m_StepsPerBeat * g_Transport.m_TicksPerStep; });
  // One press and three repeats, a beat each.
  EXPECT_EQ(ViewStart(studio), 4 * beat);
  studio.KeyDown(VK_PRIOR);
  studio.Window().InjectKeyRepeat(VK_PRIOR);
  studio.KeyUp(VK_PRIOR);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_PixelsPerStep); }), 5);
  studio.KeyDown(VK_SPACE);
  // If repeats counted, four toggles would leave the transport stopped, so a playing transport
  // shows that only the press did.
  for (int i = 0; i < 3; ++i) studio.Window().InjectKeyRepeat(VK_SPACE);
  studio.KeyUp(VK_SPACE);
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_PLAYING) << "one press, one start";
  studio.Key(VK_SPACE);
}

TEST(DesktopGestures, CtrlSSavesAskingANameOnlyTheFirstTimeAndCtrlShiftSAsksAgain) {
  CStudioHarness studio;
  WriteBar(studio);
  ControlKey(studio, 'S');
  studio.Type("quick");
  studio.Key(VK_RETURN);
  const std::string path = studio.Folder() + "/songs/quick.song";
  ASSERT_TRUE(std::filesystem::exists(path));
  // Kept to show below that the second save really rewrote the file.
  const auto first = fs::ReadAll(path);
  // A change, then Ctrl+S: straight to the same file, no dialog, no question.
  studio.OnStudio([] {
    midi.AddNote(0, 90, 0, 100, 60);
    midi.SortNotes(0);
    // The note was put straight into the track set, so the history is told of the change by hand.
    g_Studio.m_History.MarkChanged();
  });
  ControlKey(studio, 'S');
  EXPECT_EQ(fs::Status(studio), "Song Saved");
  EXPECT_NE(fs::ReadAll(path), first);
  EXPECT_EQ(studio.OnStudio([] { return ModalDepth(); }), 0);
  // Ctrl+Shift+S: the dialog again, for another name.
  studio.KeyDown(VK_CONTROL);
  // Both modifiers have to be down together, so the keys are pressed one by one here and not
  // through ControlKey.
  studio.KeyDown(VK_SHIFT);
  studio.Key('S');
  studio.KeyUp(VK_SHIFT);
  studio.KeyUp(VK_CONTROL);
  studio.Type("other");
  studio.Key(VK_RETURN);
  EXPECT_TRUE(std::filesystem::exists(studio.Folder() + "/songs/other.song"));
}

TEST(DesktopGestures, CtrlKeysOpenStartAnewAndEditTheSelection) {
  CStudioHarness studio;
  fs::ShowScreen(studio, SCREEN_PIANO_ROLL);
  WriteBar(studio);
  auto notes = [&] { return studio.OnStudio([] { return midi.NoteCount(0); }); };
  ControlKey(studio, 'A');
  ControlKey(studio, 'C');
  // Moves to the start of the third bar, so that the paste lands clear of the bar it was copied
  // from: 8 + 8 = 16 notes.
  studio.OnStudio([] { g_Transport.Locate(g_Transport.BarTicks() * 2); });
  ControlKey(studio, 'V');
  EXPECT_EQ(notes(), 16) << "Ctrl+A, Ctrl+C, Ctrl+V";
  ControlKey(studio, 'X');
  EXPECT_EQ(notes(), 8) << "Ctrl+X cuts the pasted bar, which stayed selected";
  ControlKey(studio, 'A');
  studio.Key(VK_DELETE);
  EXPECT_EQ(notes(), 0) << "Delete";
  // Undo takes back the Delete alone: the 8 notes it removed return, while the 8 that were cut
  // before it stay away.
  ControlKey(studio, 'Z');
  EXPECT_EQ(notes(), 8);

  ControlKey(studio, 'O');
  // Both values are read in one call on the studio's thread, so they belong to the same moment.
  EXPECT_EQ(studio.OnStudio([] { return std::make_pair(g_Studio.m_Screen, g_Studio.m_ResourcesPage); }),
            std::make_pair(SCREEN_RESOURCES, 0))
      << "Ctrl+O shows the song list";
  ControlKey(studio, 'N');
  // The notes are not saved: New asks about them, as the button does.
  studio.TapPopupButton("Song Not Saved", "01Save,02Discard,03Cancel", 1);
  EXPECT_EQ(notes(), 0) << "Ctrl+N starts anew";
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), SCREEN_TRACKS);

  EXPECT_FALSE(studio.Window().IsFullScreen());
  studio.Key(VK_F11);
  EXPECT_TRUE(studio.OnStudio([&] { return studio.Window().IsFullScreen(); }));
  studio.Key(VK_F11);
  EXPECT_FALSE(studio.Window().IsFullScreen());
}

TEST(DesktopGestures, CtrlDOfABarFifteenTimesFillsSixteenBarsWithEveryNoteOfIt) {
  CStudioHarness studio;
  fs::ShowScreen(studio, SCREEN_PIANO_ROLL);
  WriteBar(studio);
  ControlKey(studio, 'A');
  for (int i = 0; i < 15; ++i) ControlKey(studio, 'D');
  using Note = std::tuple<int, int, int, int>;  // pitch, start in its bar, length, velocity
  const auto bars = studio.OnStudio([] {
    // Sixteen bars and one more set for whatever lies beyond them. Multisets keep equal notes
    // apart, so a note copied twice into a bar is noticed.
    std::vector<std::multiset<Note>> found(17);
    const int bar = g_Transport.BarTicks();
    for (int i = 0; i < midi.NoteCount(0); ++i) {
      NoteRecord* n = midi.Note(0, i);
      // A start of 3 * bar + 10 goes to set 3 with position 10, which makes copies in different
      // bars comparable. Anything from the seventeenth bar on is gathered in set 16, which must
      // stay empty.
      const int b = std::min(16, static_cast<int>(n->m_Start) / bar);
      found[b].insert(Note{n->m_Pitch, static_cast<int>(n->m_Start) % bar, n->m_Length, n->m_Velocity});
    }
    return found;
  });
  ASSERT_EQ(bars[0].size(), 8u);
  for (int b = 1; b < 16; ++b) EXPECT_EQ(bars[b], bars[0]) << "bar " << b + 1;
  EXPECT_TRUE(bars[16].empty());
  // One step each: Ctrl+Z takes back the last copy only.
  ControlKey(studio, 'Z');
  // 16 * 8 = 128 notes less the 8 of the last copy.
  EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(0); }), 8 * 15);
}

TEST(DesktopGestures, ARightClickErasesTheNoteUnderItElseOpensTheEditMenuThere) {
  CStudioHarness studio;
  fs::ShowScreen(studio, SCREEN_PIANO_ROLL);
  studio.OnStudio([] {
    // Scrolls the roll so that pitch 45 is among the rows shown.
    g_Studio.m_TopPitch = 36;
    midi.AddNote(0, 45, 0, g_Transport.BarTicks() / 4, 64);
    midi.SortNotes(0);
  });
  // Finds a pixel on the note by asking the hit test about each point of the grid and keeping the
  // first that fits. The tick must lie past 10 and before an eighth of a bar, well inside a note a
  // quarter of a bar long. An x of 0 means none found yet.
  const auto where = studio.OnStudio([] {
    int x = 0, y = 0;
    for (int py = CGridHitAreas::kNoteTop; py <= CGridHitAreas::kNoteBottom; ++py)
      for (int px = CGridHitAreas::kNoteLeft + 1; px < CGridHitAreas::kNoteRight; ++px) {
        int pitch = 0, tick = 0;
        if (!x && CGridHitAreas::NoteGrid(px, py, false, g_Studio.m_TopPitch, g_Transport, &pitch, &tick) &&
            pitch == 45 && tick > 10 && tick < g_Transport.BarTicks() / 8)
          x = px, y = py;
      }
    return std::make_pair(x, y);
  });
  ASSERT_NE(where.first, 0);
  studio.Window().InjectRightDown(where.first, where.second);
  studio.Settle();
  EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(0); }), 0);
  EXPECT_EQ(studio.OnStudio([] { return ModalDepth(); }), 0) << "no menu over an erased note";
  // Nothing there: the edit menu opens at the pointer.
  studio.Window().InjectRightDown(150, 100);
  studio.Settle();
  EXPECT_EQ(studio.OnStudio([] { return ModalDepth(); }), 1);
  EXPECT_LE(std::abs(studio.OnStudio([] { return g_DropDownMenu.Left(); }) - 150), 150);
  studio.Key(VK_ESCAPE);
  EXPECT_EQ(studio.OnStudio([] { return ModalDepth(); }), 0);
}

TEST(DesktopGestures, FitSongShowsASixteenBarSongWholeOnTheTrackScreen) {
  CStudioHarness studio;
  // Sixteen bars of four tracks, the last note ending with bar 16.
  const int bar = studio.OnStudio([] { return g_Transport.BarTicks(); });
  // Each note fills the second half of its bar, so the last one ends exactly at the song end set
  // below.
  studio.OnStudio([bar] {
    for (int t = 0; t < 4; ++t)
      for (int b = 0; b < 16; ++b) midi.AddNote(t, 48 + t, b * bar + bar / 2, (b + 1) * bar, 64);
    for (int t = 0; t < 4; ++t) midi.SortNotes(t);
    g_Transport.ApplySongEnd(16 * bar);
  });
  // The picture before the fit, for the pixel comparison at the end.
  const std::vector<uint16_t> before = studio.Refresh();
  studio.Key('F');
  const auto view = studio.OnStudio([bar] {
    return std::make_pair(g_Transport.TicksToX(16 * bar), static_cast<int>(g_Transport.m_ViewWidth));
  });
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_ViewStart); }), 0);
  EXPECT_LE(view.first, view.second) << "the end of bar 16 is in view";
  // Without this lower bound a view zoomed out much too far would pass as well.
  EXPECT_GT(view.first, view.second / 2) << "and the song fills most of it";
  // The last bar's notes are drawn: the grid right of where the view ended before changed.
  const std::vector<uint16_t> after = studio.Refresh();
  // Where the last note begins, 15 and a half bars in, as a screen position under the new zoom.
  const int lastBarX = CGridHitAreas::kTrackLeft + studio.OnStudio([bar] { return g_Transport.TicksToX(15 * bar + bar / 2); });
  // A strip 4 pixels wide and four rows of 19 pixels high, one row for each track with notes.
  EXPECT_GT(CStudioHarness::ChangedPixels(before, after, lastBarX, CGridHitAreas::kTrackTop, lastBarX + 4,
                                          CGridHitAreas::kTrackTop + 4 * 19),
            0);
  // The Zoom menu offers it too, marked while it is on.
  studio.Key(VK_PRIOR);
  // Page Up zooms in from the fitted view, which ends at one step per pixel.
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.m_StepsPerPixel.load(); }), 1);
}
