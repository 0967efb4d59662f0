// The undo history through the whole studio: seeded random edits of the
// demo song taken back and done again byte for byte, undo and redo by key
// and from the edit menu, and no note left hanging by an undo while the song
// plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/StatusMessage.h"
#include "audio/AudioEngine.h"
#include "instruments/Instrument.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"
#include "ui/MenuString.h"
#include "ui/Widget.h"

namespace {
constexpr int kRate = 44100;

CStudioHarness::Options DemoSong() {
  CStudioHarness::Options options;
  options.openFileInFolder = "songs/demo.song";
  return options;
}

// The song as the studio saves it (on the studio's thread).
std::vector<char> SavedBytes(const std::string& folder, int options = SAVE_ALL) {
  const std::string path = folder + "/probe.song";
  CSongFile file(midi, &clipboard, g_Transport, g_Engine, g_Studio, &g_Sequencer);
  EXPECT_TRUE(file.SaveSong(path.c_str(), options));
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two saved songs part (their length when one is the other's start).
size_t FirstDifference(const std::vector<char>& a, const std::vector<char>& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at;
}

// One random edit of any kind the history records, as the menus and the
// stylus make them.
void RandomEdit(std::mt19937& random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  CSongEditor& editor = g_Studio.m_SongEditor;
  const int track = pick(0, 5);
  const int step = g_Transport.m_TicksPerStep;
  const int from = pick(0, 200) * step, to = from + pick(8, 64) * step;
  switch (pick(0, 13)) {
    case 0: editor.AddNoteAt(track, pick(30, 90), pick(0, 300) * step, pick(1, 127), 0); break;
    case 1:  // a piano-roll drag of a rubber band's notes
      editor.DeselectAll();
      editor.SelectNotes(track, from, to, 0, 255);
      editor.SetDragOffsets(EditScope{track, true}, pick(-30, 30), pick(-20, 20), kPitchRowPixels);
      editor.ApplyNoteDrag(track);
      break;
    case 2:
      editor.DeselectAll();
      editor.SelectNotes(track, from, to, 0, 255);
      editor.DeleteSelection(EditScope{track, true});
      break;
    case 3: editor.SetControllerAt(track, pick(0, 3), 1, pick(0, 300) * step, pick(0, 127)); break;
    case 4: editor.QuantizeTrack(track); break;
    case 5:
      editor.DeselectAll();
      editor.SelectNotes(track, from, to, 0, 255);
      editor.Copy();
      g_Transport.Locate(pick(0, 300) * step);
      editor.Paste(EditScope{pick(0, 5), true});
      break;
    case 6: g_Studio.ApplyTempo(pick(60, 220)); break;
    case 7: g_Studio.ApplyMetre(pick(2, 4)); break;
    case 8: {
      char name[16];
      std::snprintf(name, sizeof name, "T%d", pick(0, 99));
      g_Studio.RenameTrack(track, name);
      break;
    }
    case 9:  // a track-screen move across tracks
      editor.DeselectAll();
      editor.SelectNotes(track, from, to, 0, 255);
      editor.SetDragOffsets(EditScope{0, false}, pick(-40, 40), pick(-2, 2) * kTrackRowPixels, kTrackRowPixels);
      editor.MoveSelectionAcrossTracks();
      break;
    case 10: editor.SetVelocityAt(track, pick(1, 127), from); break;
    case 11:
      editor.SelectAll(EditScope{track, true});
      editor.DeleteSelection(EditScope{track, true});
      break;
    case 12: {  // a new instrument: a synthesizer or the drum machine
      const int type = pick(0, 1) ? INSTRUMENT_POLYSYNTH : INSTRUMENT_DRUMKIT;
      g_Studio.RecordSlotChange("Set Instrument", track, CChannelSlotStep::kInstrumentSlot,
                                [&] { g_Studio.SetInstrumentType(track, type); });
      break;
    }
    default: {  // an effect chosen for a slot, or the slot cleared
      const int slot = pick(0, 2), type = pick(0, 8);
      g_Studio.RecordSlotChange("Set Effect", track, slot, [&] {
        if (type) g_Studio.SetEffect(track, slot, type);
        else g_Studio.RemoveEffectSlot(track, slot);
      });
      break;
    }
  }
}
}  // namespace

TEST(EditHistory, RandomEditsOfTheDemoSongUndoToItsBytesAndRedoToTheLast) {
  const struct {
    unsigned seed;
    int edits;
    bool playing;  // undone and redone while the song plays
  } cases[] = {{1, 40, false}, {7, 80, true}, {23, 120, false}, {99, 60, true}};
  CStudioHarness studio(DemoSong());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    studio.OnStudio([&] {
      g_Studio.OpenFile((studio.Folder() + "/songs/demo.song").c_str());
      if (c.playing) g_Transport.Play();
      // While the song plays, its automation turns the mixer's and the
      // instruments' knobs and the effects follow its bars: no edits, so
      // then the tracks, tempo and metre are compared.
      const int options = c.playing ? SAVE_CONTROLLERS : SAVE_ALL;
      const std::vector<char> original = SavedBytes(studio.Folder(), options);
      std::mt19937 random(c.seed);
      for (int i = 0; i < c.edits; ++i) RandomEdit(random);
      const std::vector<char> last = SavedBytes(studio.Folder(), options);
      ASSERT_NE(last, original);
      EXPECT_GT(g_Studio.m_History.StepCount(), 0u);
      EXPECT_TRUE(g_Studio.m_History.Unsaved());
      while (g_Studio.m_History.CanUndo()) ASSERT_TRUE(g_Studio.m_History.Undo());
      const std::vector<char> undone = SavedBytes(studio.Folder(), options);
      EXPECT_TRUE(undone == original) << "undone parts at byte " << FirstDifference(undone, original) << " of "
                                      << original.size();
      EXPECT_FALSE(g_Studio.m_History.Unsaved()) << "back at the song as it was loaded";
      while (g_Studio.m_History.CanRedo()) ASSERT_TRUE(g_Studio.m_History.Redo());
      const std::vector<char> redone = SavedBytes(studio.Folder(), options);
      EXPECT_TRUE(redone == last) << "redone parts at byte " << FirstDifference(redone, last) << " of "
                                  << last.size();
      g_Transport.Stop();
    });
  }
}

TEST(EditHistory, AnEditAfterAnUndoDropsTheRedoAndLoadingClearsTheHistory) {
  CStudioHarness studio(DemoSong());
  studio.OnStudio([&] {
    CEditHistory& history = g_Studio.m_History;
    EXPECT_FALSE(history.CanUndo());
    g_Studio.m_SongEditor.AddNoteAt(0, 60, 0, 100, 0);
    g_Studio.ApplyTempo(123);
    EXPECT_STREQ(history.UndoName(), "Set Tempo");
    history.Undo();
    EXPECT_STREQ(history.UndoName(), "Draw Note");
    EXPECT_STREQ(history.RedoName(), "Set Tempo");
    g_Studio.RenameTrack(0, "Bass");
    EXPECT_FALSE(history.CanRedo());
    EXPECT_STREQ(history.UndoName(), "Track Name");
    // Selection alone is no step.
    g_Studio.m_SongEditor.SelectAll(EditScope{0, false});
    g_Studio.m_SongEditor.DeselectAll();
    EXPECT_EQ(history.StepCount(), 2u);
    g_Studio.OpenFile((studio.Folder() + "/songs/demo.song").c_str());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Unsaved());
  });
}

// Importing a MIDI file into the open song is one step: its tracks, tempo
// and instruments go back together.
TEST(EditHistory, AMidiImportIsOneStepWithItsInstruments) {
  CStudioHarness studio(DemoSong());
  studio.OnStudio([&] {
    const std::vector<char> demo = SavedBytes(studio.Folder());
    ASSERT_TRUE(g_Studio.OpenFile((std::string(QUAVRION_FIXTURES) + "/midi/by_track.mid").c_str()));
    EXPECT_STREQ(g_Studio.m_History.UndoName(), "Import MIDI File");
    const std::vector<char> imported = SavedBytes(studio.Folder());
    ASSERT_NE(imported, demo);
    g_Studio.m_History.Undo();
    EXPECT_TRUE(SavedBytes(studio.Folder()) == demo);
    g_Studio.m_History.Redo();
    EXPECT_TRUE(SavedBytes(studio.Folder()) == imported);
  });
}

TEST(EditHistory, KeysAndTheEditMenuUndoAndRedoAndSayWhat) {
  CStudioHarness studio;
  studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(2, 60, 0, 100, 0); });
  auto menuLabels = [&] {
    studio.Key(VK_F2);
    std::vector<std::string> labels = studio.OnStudio([] {
      std::vector<std::string> found;
      const CMenuString& items = g_DropDownMenu.Items();
      for (int i = 0; i < items.Count(); ++i) found.push_back(items.Label(i));
      return found;
    });
    studio.Key(VK_ESCAPE);
    return labels;
  };
  auto has = [](const std::vector<std::string>& labels, const char* label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  };
  std::vector<std::string> labels = menuLabels();
  EXPECT_TRUE(has(labels, "Undo Draw Note"));
  EXPECT_FALSE(has(labels, "Redo Draw Note"));

  studio.KeyDown(VK_CONTROL);
  studio.Key('Z');
  EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(2); }), 0);
  EXPECT_STREQ(studio.OnStudio([] { return std::string(g_StatusMessage.m_Text); }).c_str(), "Undo Draw Note");
  studio.KeyDown(VK_SHIFT);
  studio.Key('Z');
  studio.KeyUp(VK_SHIFT);
  EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(2); }), 1);
  studio.Key('Z');
  studio.Key('Y');
  studio.KeyUp(VK_CONTROL);
  EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(2); }), 1);
  EXPECT_STREQ(studio.OnStudio([] { return std::string(g_StatusMessage.m_Text); }).c_str(), "Redo Draw Note");

  studio.OnStudio([] { g_Studio.UndoEdit(); });
  labels = menuLabels();
  EXPECT_FALSE(has(labels, "Undo Draw Note"));
  EXPECT_TRUE(has(labels, "Redo Draw Note"));
  studio.OnStudio([] { g_Studio.RedoEdit(); });
  // The title marks the song unsaved until it is taken back to as it started.
  studio.OnStudio([] { g_Studio.DrawFrame(); });
  EXPECT_EQ(studio.Window().Title().substr(0, 1), "*");
  studio.OnStudio([] { g_Studio.UndoEdit(); });
  studio.OnStudio([] { g_Studio.DrawFrame(); });
  EXPECT_NE(studio.Window().Title().substr(0, 1), "*");
}

namespace {
int Peak(const std::vector<int16_t>& audio) {
  int peak = 0;
  for (int16_t s : audio) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

void PressWithControl(CStudioHarness& studio, int key, bool shift) {
  studio.KeyDown(VK_CONTROL);
  if (shift) studio.KeyDown(VK_SHIFT);
  studio.Key(key);
  if (shift) studio.KeyUp(VK_SHIFT);
  studio.KeyUp(VK_CONTROL);
}
}  // namespace

// A long note sounds; an undo that takes it away (its drawing undone, or its
// deletion done again) releases it at once, while the song plays on.
TEST(EditHistory, UndoAndRedoWhilePlayingLeaveNoNoteHanging) {
  for (bool redoDelete : {false, true}) {
    SCOPED_TRACE(redoDelete ? "redo of a delete" : "undo of a drawing");
    CStudioHarness studio;
    studio.OnStudio([&] {
      g_Studio.SetInstrumentType(0, INSTRUMENT_POLYSYNTH);
      CWidget release(24, 0, 0.05f);  // the amplitude envelope's release, seconds
      g_Studio.GetInstrumentObject(0)->HandleEvent(&release);
      CSongEditor& editor = g_Studio.m_SongEditor;
      editor.AddNoteAt(0, 57, 0, 100, 20000);
      if (redoDelete) {
        editor.SelectAll(EditScope{0, true});
        editor.DeleteSelection(EditScope{0, true});
        g_Studio.UndoEdit();
      }
      g_Transport.Locate(0);
    });
    ASSERT_EQ(studio.OnStudio([] { return midi.NoteCount(0); }), 1);
    studio.Key(VK_RETURN);
    const size_t start = studio.Audio().Count();
    std::vector<int16_t> sounding = studio.Audio().Range(start, size_t(kRate) * 2 * 6 / 10);
    EXPECT_GT(Peak(sounding), 500) << "the note sounds";
    PressWithControl(studio, 'Z', redoDelete);
    EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(0); }), 0);
    // Past the release and the queued blocks the captured audio is silent.
    const size_t from = studio.Audio().Count() + size_t(kRate) * 2 * 4 / 10;
    std::vector<int16_t> after = studio.Audio().Range(from, size_t(kRate) * 2 * 3 / 10);
    EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_PLAYING);
    EXPECT_LT(Peak(after), 8) << "nothing hangs";
  }
}
