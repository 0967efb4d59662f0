// Writing music with the stylus, heard in the captured audio: notes drawn,
// moved, stretched and erased on the piano roll, selections copied and
// pasted, bars moved between tracks, velocities and automation drawn in the
// controller lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/AudioEngine.h"
#include "instruments/Instrument.h"
#include "ui/Widget.h"
#include "ui/WidgetList.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/EditMenuPick.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"

namespace {
constexpr int kRate = 44100;
constexpr int kBlock = 178;        // frames of one mixing block at 44100 Hz
constexpr int kBeatPixels = 24;    // 8 steps at zoom 3
constexpr int kNoteLeft = 22;      // the note grid's left edge
constexpr int kMenuRow = 16;

// A classic synthesizer on the channel whose notes end within 50 ms of their release.
void PlaceSynth(int channel) {
  g_Studio.SetInstrumentType(channel, INSTRUMENT_POLYSYNTH);
  CWidget release(24, 0, 0.05f);  // the amplitude envelope's release, seconds
  g_Studio.GetInstrumentObject(channel)->HandleEvent(&release);
}

// The middle of a pitch's row with the rows showing 36 (bottom) to 59.
int RowY(int pitch) { return 59 + (23 - (pitch - 36)) * 7 + 3; }
int BeatX(double beat) { return kNoteLeft + static_cast<int>(beat * kBeatPixels) + 2; }

void OpenPianoRoll(CStudioHarness& studio) { studio.Tap(72, 312); }

// The tool menu of the piano roll: 0 move, 1 pen, 2 eraser.
void PickTool(CStudioHarness& studio, int tool) {
  studio.Tap(10, 237);
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(40, top + tool * kMenuRow + kMenuRow / 2);
}

// Waits until the release of what played before has died away.
void WaitForSilence(CStudioHarness& studio) {
  const size_t window = size_t(kRate) * 2 / 20;  // 50 ms
  CStudioHarness::WaitUntil(
      [&] {
        std::vector<int16_t> last = studio.Audio().Range(std::max(studio.Audio().Count(), window) - window, window, 100);
        return std::all_of(last.begin(), last.end(), [](int16_t s) { return std::abs(s) < 8; });
      },
      10000);
}

// The left channel of `ms` of audio from the start of playback from 0.
std::vector<int16_t> PlayFromStart(CStudioHarness& studio, int ms) {
  studio.OnStudio([] { g_Transport.Locate(0); });
  WaitForSilence(studio);
  size_t from = studio.Audio().Count();
  studio.Key(VK_RETURN);
  std::vector<int16_t> stereo = studio.Audio().Range(from, size_t(kRate) * 2 * ms / 1000);
  studio.Key(VK_RETURN);
  std::vector<int16_t> left(stereo.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[i * 2];
  return left;
}

// Level of each block.
std::vector<double> BlockLevels(const std::vector<int16_t>& audio) {
  std::vector<double> levels;
  for (size_t b = 0; b + kBlock <= audio.size(); b += kBlock) {
    double sum = 0;
    for (size_t i = b; i < b + kBlock; ++i) sum += double(audio[i]) * audio[i];
    levels.push_back(std::sqrt(sum / kBlock));
  }
  return levels;
}
// The first block whose level rises above `floor` and `rise` times the level
// eight blocks before it (silence before the capture), from block `from` on;
// -1 when none does.
int Onset(const std::vector<double>& levels, size_t from, double floor = 100, double rise = 2.5) {
  for (size_t i = from; i < levels.size(); ++i)
    if (levels[i] > floor && levels[i] > rise * (i >= 8 ? levels[i - 8] : 0.0)) return static_cast<int>(i);
  return -1;
}

double Level(const std::vector<double>& levels, int block) {
  return block >= 0 && block < static_cast<int>(levels.size()) ? levels[block] : 0.0;
}

// The pitch of a stretch of audio by autocorrelation, in Hz (110..880): the
// shortest lag that correlates nearly as well as the best, so that a tone is
// not taken for its lower octave.
double PitchAt(const std::vector<int16_t>& audio, size_t from, size_t length = 4096) {
  const int shortest = kRate / 880, longest = kRate / 110;
  if (from + length + longest > audio.size()) return 0;
  std::vector<double> scores(longest + 1, 0.0);
  double best = 0;
  for (int lag = shortest; lag <= longest; ++lag) {
    double sum = 0, energy = 0;
    for (size_t i = from; i < from + length; ++i) {
      sum += double(audio[i]) * audio[i + lag];
      energy += double(audio[i + lag]) * audio[i + lag];
    }
    scores[lag] = energy > 0 ? sum / std::sqrt(energy) : 0;
    best = std::max(best, scores[lag]);
  }
  for (int lag = shortest + 1; lag < longest; ++lag) {
    const bool peak = scores[lag] >= scores[lag - 1] && scores[lag] >= scores[lag + 1];
    if (peak && scores[lag] > 0.9 * best) return double(kRate) / lag;
  }
  return 0;
}

int NoteCount(CStudioHarness& studio, int track) { return studio.OnStudio([track] { return midi.NoteCount(track); }); }
}  // namespace

TEST(StylusEditing, ATappedNotePlaysAtItsBeatAndPitchAndFollowsMovesStretchesAndTheEraser) {
  CStudioHarness studio;
  studio.OnStudio([] { PlaceSynth(0); });
  OpenPianoRoll(studio);
  PickTool(studio, 1);
  studio.Tap(BeatX(0), RowY(45));  // a reference on beat 0
  studio.Tap(BeatX(2), RowY(57));  // A 220 Hz on beat 2
  ASSERT_EQ(NoteCount(studio, 0), 2);
  std::vector<double> levels = BlockLevels(PlayFromStart(studio, 1500));
  const int first = Onset(levels, 0);
  const int second = Onset(levels, first + 50);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // Beat 2 at 140 BPM is 864 ms after beat 0.
  EXPECT_NEAR((second - first) * kBlock, 0.864 * kRate, 2 * kBlock);

  PickTool(studio, 2);
  studio.Tap(BeatX(0), RowY(45));
  ASSERT_EQ(NoteCount(studio, 0), 1) << "the eraser took the reference";
  std::vector<int16_t> audio = PlayFromStart(studio, 2000);
  const int onset = Onset(BlockLevels(audio), 0);
  ASSERT_GE(onset, 0);
  const double a = PitchAt(audio, size_t(onset + 5) * kBlock);
  EXPECT_NEAR(a, 220.0, 4.0);
  const double releasedLevel = Level(BlockLevels(audio), onset + 150);  // 600 ms in: released at 432

  // One row up with the move tool: a semitone higher.
  PickTool(studio, 0);
  studio.Drag(BeatX(2.5), RowY(57), BeatX(2.5), RowY(57) - 7);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Note(0, 0)->m_Pitch); }), 58);
  audio = PlayFromStart(studio, 1500);
  const int moved = Onset(BlockLevels(audio), 0);
  ASSERT_GE(moved, 0);
  EXPECT_NEAR(PitchAt(audio, size_t(moved + 5) * kBlock) / a, std::pow(2.0, 1.0 / 12), 0.01);

  // Its end dragged one beat on: it lasts twice as long and still sounds at 600 ms.
  const int endX = kNoteLeft + 3 * kBeatPixels + 2;
  studio.Drag(endX, RowY(58), endX + kBeatPixels, RowY(58));
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Note(0, 0)->m_Length); }), 864);
  audio = PlayFromStart(studio, 2000);
  const int stretched = Onset(BlockLevels(audio), 0);
  ASSERT_GE(stretched, 0);
  EXPECT_LT(releasedLevel, 8.0);
  EXPECT_GT(Level(BlockLevels(audio), stretched + 150), 100.0);

  PickTool(studio, 2);
  studio.Tap(BeatX(2.5), RowY(58));
  EXPECT_EQ(NoteCount(studio, 0), 0);
  levels = BlockLevels(PlayFromStart(studio, 1200));
  EXPECT_LT(*std::max_element(levels.begin(), levels.end()), 8.0);
}


namespace {
std::vector<int> Starts(CStudioHarness& studio, int track) {
  return studio.OnStudio([track] {
    std::vector<int> starts;
    for (int i = 0; i < midi.NoteCount(track); ++i) starts.push_back(static_cast<int>(midi.Note(track, i)->m_Start));
    return starts;
  });
}

// Onsets (blocks) of notes that start out of silence.
std::vector<int> Onsets(const std::vector<double>& levels) {
  std::vector<int> onsets;
  for (int at = Onset(levels, 0); at >= 0; at = Onset(levels, at + 20)) onsets.push_back(at);
  return onsets;
}
}  // namespace

TEST(StylusEditing, ARubberBandCopiedAndPastedPlaysTwiceAndCutLeavesOnlyThePaste) {
  CStudioHarness studio;
  studio.OnStudio([] {
    PlaceSynth(0);
    midi.AddNote(0, 57, 432, 648, 100);
    midi.AddNote(0, 57, 864, 1080, 100);
    midi.AddNote(0, 40, 864, 1080, 100);  // below the band
  });
  OpenPianoRoll(studio);
  PickTool(studio, 0);
  studio.Drag(BeatX(0.5), RowY(58), BeatX(2.5), RowY(56));
  PickEdit(studio, EDIT_COPY);
  studio.OnStudio([] { g_Transport.Locate(1728); });
  PickEdit(studio, EDIT_PASTE);
  // The copy began on the grid line at 432, so it lands on the position.
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{432, 864, 864, 1728, 2160}));
  studio.OnStudio([] { midi.DeleteNote(0, midi.Note(0, 1)->m_Pitch == 40 ? midi.Note(0, 1) : midi.Note(0, 2)); });
  std::vector<int> onsets = Onsets(BlockLevels(PlayFromStart(studio, 2600)));
  ASSERT_EQ(onsets.size(), 4u);
  for (int i = 1; i < 4; ++i)
    EXPECT_NEAR((onsets[i] - onsets[0]) * kBlock, (std::vector<int>{0, 432, 1296, 1728}[i]) * kRate / 1000.0,
                2 * kBlock)
        << i;

  // The band again over the first two, then Cut: only the paste plays.
  studio.Drag(BeatX(0.5), RowY(58), BeatX(2.5), RowY(56));
  PickEdit(studio, EDIT_CUT);
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{1728, 2160}));
  onsets = Onsets(BlockLevels(PlayFromStart(studio, 2600)));
  ASSERT_EQ(onsets.size(), 2u);
  EXPECT_NEAR((onsets[1] - onsets[0]) * kBlock, 0.432 * kRate, 2 * kBlock);
}

TEST(StylusEditing, ABarDraggedToAnotherTrackPlaysOnItsInstrumentWithItsAutomation) {
  CStudioHarness studio;
  studio.OnStudio([] {
    PlaceSynth(0);
    PlaceSynth(1);
    midi.AddNote(0, 57, 0, 432, 100);
    midi.SetController(0, 17, TARGET_INSTRUMENT, 54, 40);  // in the same cell
  });
  auto audio = PlayFromStart(studio, 800);
  const int before = Onset(BlockLevels(audio), 0);
  ASSERT_GE(before, 0);
  EXPECT_NEAR(PitchAt(audio, size_t(before + 5) * kBlock), 220.0, 4.0);

  // Track 1's first cell pressed and dragged one row down to track 2.
  studio.Drag(61 + 5, 59 + 9, 61 + 5, 59 + 19 + 9);
  EXPECT_TRUE(Starts(studio, 0).empty());
  EXPECT_EQ(Starts(studio, 1), (std::vector<int>{0}));
  EXPECT_EQ(studio.OnStudio([] { return midi.ControllerCount(0); }), 0) << "moved, not copied";
  EXPECT_EQ(studio.OnStudio([] { return midi.ControllerCount(1); }), 1);
  // Channel 1 falls silent: what plays now is channel 2's synthesizer.
  studio.OnStudio([] { g_Studio.RemoveInstrument(0); });
  audio = PlayFromStart(studio, 800);
  const int after = Onset(BlockLevels(audio), 0);
  ASSERT_GE(after, 0);
  EXPECT_NEAR(PitchAt(audio, size_t(after + 5) * kBlock), 220.0, 4.0);
}

TEST(StylusEditing, VelocityBarsDrawnLowerMakeTheirNotesQuieter) {
  CStudioHarness studio;
  studio.OnStudio([] {
    PlaceSynth(0);
    midi.AddNote(0, 57, 0, 216, 100);
    midi.AddNote(0, 57, 864, 1080, 100);
  });
  OpenPianoRoll(studio);
  PickTool(studio, 1);
  studio.Tap(BeatX(2), 277 - 10);  // the lane: height 10 of 39 is velocity 16
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Note(0, 1)->m_Velocity); }), 16);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Note(0, 0)->m_Velocity); }), 100);
  std::vector<double> levels = BlockLevels(PlayFromStart(studio, 1500));
  std::vector<int> onsets = Onsets(levels);
  ASSERT_EQ(onsets.size(), 2u);
  auto peak = [&](int from) { return *std::max_element(levels.begin() + from, levels.begin() + from + 20); };
  EXPECT_LT(peak(onsets[1]), 0.5 * peak(onsets[0]));
}

TEST(StylusEditing, DeletingOrMovingASoundingNoteLeavesNothingHanging) {
  for (bool move : {false, true}) {
    CStudioHarness studio;
    studio.OnStudio([] {
      PlaceSynth(0);
      midi.AddNote(0, 57, 0, 20000, 100);
    });
    OpenPianoRoll(studio);
    studio.OnStudio([] { g_Transport.Locate(0); });
    WaitForSilence(studio);
    studio.Key(VK_RETURN);
    studio.Audio().Range(studio.Audio().Count(), size_t(kRate) * 2 * 6 / 10);  // 600 ms of the note
    if (move) {
      PickTool(studio, 0);
      studio.Drag(BeatX(0.5), RowY(57), BeatX(0.5), RowY(57) - 7);
      EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Note(0, 0)->m_Pitch); }), 58);
    } else {
      PickEdit(studio, EDIT_SELECT_ALL);
      studio.Key(VK_DELETE);
      EXPECT_EQ(NoteCount(studio, 0), 0);
    }
    // The note still plays on, but what sounded is released within the
    // release time (and the queued blocks), not held until the song stops.
    size_t from = studio.Audio().Count() + size_t(kRate) * 2 * 4 / 10;
    std::vector<double> levels = BlockLevels(studio.Audio().Range(from, size_t(kRate) * 2 * 3 / 10));
    EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_PLAYING);
    EXPECT_LT(*std::max_element(levels.begin(), levels.end()), 8.0) << (move ? "moved" : "deleted");
  }
}

namespace {
// How bright a stretch sounds: the energy of its first difference against its own.
double Brightness(const std::vector<int16_t>& audio, size_t from, size_t length) {
  double energy = 0, change = 0;
  for (size_t i = from + 1; i < from + length && i < audio.size(); ++i) {
    energy += double(audio[i]) * audio[i];
    const double d = double(audio[i]) - audio[i - 1];
    change += d * d;
  }
  return energy > 0 ? change / energy : 0;
}
}  // namespace

TEST(StylusEditing, ADrawnCutoffLaneOpensTheFilterWhereItIsDrawnHigh) {
  CStudioHarness studio;
  studio.OnStudio([] {
    PlaceSynth(0);
    CWidget saw(4, 0, 1.0f);
    g_Studio.GetInstrumentObject(0)->HandleEvent(&saw);
    midi.AddNote(0, 45, 0, 4000, 100);
  });
  OpenPianoRoll(studio);
  PickTool(studio, 1);
  // The lane's source (the instrument), then its "Cutoff" (id 30, item 31).
  studio.Tap(10, 257);
  int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(40, top + kMenuRow / 2);
  const int row = studio.OnStudio([] {
    const CMenuString& items = g_DropDownMenu.Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items.Id(i) == 31) return i;
    return -1;
  });
  ASSERT_GE(row, 0);
  top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(40, top + row * kMenuRow + kMenuRow / 2);
  ASSERT_EQ(studio.OnStudio([] { return g_Studio.m_LaneParam; }), 30);

  // Low for the first two beats, high for the next two: one point a move.
  studio.Drag(kNoteLeft + 1, 276, kNoteLeft + 2 * kBeatPixels, 276, 16);
  studio.Drag(kNoteLeft + 2 * kBeatPixels + 1, 240, kNoteLeft + 4 * kBeatPixels, 240, 16);
  const int points = studio.OnStudio([] { return midi.ControllerCount(0); });
  EXPECT_GE(points, 20);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Controller(0, 0)->m_Value); }), 1);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Controller(0, midi.ControllerCount(0) - 1)->m_Value); }),
            60);

  std::vector<int16_t> audio = PlayFromStart(studio, 2000);
  const int onset = Onset(BlockLevels(audio), 0);
  ASSERT_GE(onset, 0);
  const size_t start = size_t(onset) * kBlock, beat = size_t(0.432 * kRate);
  const double closed = Brightness(audio, start + beat / 2, beat);
  const double open = Brightness(audio, start + beat * 5 / 2, beat);
  EXPECT_GT(open, 2.0 * closed) << closed << " " << open;

  // On the synthesizer's filter page the Cutoff knob follows the lane while it plays.
  studio.Tap(2 * 48 + 24, 312);
  studio.Tap(3 * 40 + 20, 295);
  auto knob = [&] {
    return studio.OnStudio([] {
      CWidgetList* widgets = g_Studio.CurrentWidgets();
      for (int i = 0; widgets && i < widgets->Count(); ++i)
        if (widgets->At(i)->m_Id == 30) return widgets->At(i)->m_Value;
      return -1.0f;
    });
  };
  ASSERT_GE(knob(), 0.0f) << "the Cutoff knob is on the page";
  WaitForSilence(studio);
  studio.OnStudio([] { g_Transport.Locate(0); });
  studio.Key(VK_RETURN);
  CStudioHarness::WaitUntil([&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); }) > 500; });
  const float early = knob();
  CStudioHarness::WaitUntil([&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); }) > 1500; });
  const float late = knob();
  studio.Key(VK_RETURN);
  EXPECT_LT(early, 2000.0f);
  EXPECT_GT(late, 20000.0f);
  OpenPianoRoll(studio);

  // The eraser takes points off again, one drag as one edit.
  PickTool(studio, 2);
  studio.Drag(kNoteLeft + 1, 250, kNoteLeft + 4 * kBeatPixels, 250, 40);
  EXPECT_LT(studio.OnStudio([] { return midi.ControllerCount(0); }), points);
}

TEST(StylusEditing, AnEditedSongSavedAndLoadedComesBackWithoutItsSelection) {
  CStudioHarness studio;
  studio.OnStudio([] { PlaceSynth(0); });
  OpenPianoRoll(studio);
  PickTool(studio, 1);
  studio.Tap(BeatX(0), RowY(45));
  studio.Tap(BeatX(2), RowY(50));
  PickTool(studio, 0);
  studio.Drag(BeatX(2.5), RowY(50), BeatX(3.5), RowY(50) - 14);  // a grid unit later, two rows up
  studio.Tap(10, 237);
  studio.Tap(40, studio.OnStudio([] { return g_DropDownMenu.Top(); }) + kMenuRow / 2);
  studio.OnStudio([] { g_Studio.m_SongEditor.SetControllerAt(0, 30, TARGET_INSTRUMENT, 540, 20); });
  PickEdit(studio, EDIT_SELECT_ALL);
  struct Saved {
    std::vector<std::vector<int>> notes;  // notes, then points
    bool anySelected = false;
  };
  auto read = [&] {
    return studio.OnStudio([] {
      Saved saved;
      for (int i = 0; i < midi.NoteCount(0); ++i) {
        const NoteRecord* n = midi.Note(0, i);
        saved.notes.push_back({static_cast<int>(n->m_Start), n->m_Pitch, n->m_Length, n->m_Velocity});
        saved.anySelected = saved.anySelected || (n->m_Flags & NOTE_SELECTED);
      }
      for (int i = 0; i < midi.ControllerCount(0); ++i) {
        const ControllerRecord* c = midi.Controller(0, i);
        saved.notes.push_back({c->m_Position, c->m_Param, c->m_Target, c->m_Value});
        saved.anySelected = saved.anySelected || (c->m_CtlFlags & CONTROLLER_SELECTED);
      }
      return saved;
    });
  };
  const Saved before = read();
  EXPECT_EQ(before.notes, (std::vector<std::vector<int>>{{0, 45, 432, 32}, {1296, 52, 432, 32}, {10, 30, 0, 20}}));
  EXPECT_TRUE(before.anySelected);
  const std::string path = studio.Folder() + "/songs/edited.song";
  ASSERT_TRUE(studio.OnStudio([&] {
    CSongFile file(midi, &clipboard, g_Transport, g_Engine, g_Studio, &g_Sequencer);
    return file.SaveSong(path.c_str(), SAVE_ALL);
  }));
  studio.OnStudio([] { midi.ClearAll(); });
  ASSERT_TRUE(studio.OnStudio([&] { return g_Studio.OpenFile(path.c_str()); }));
  const Saved after = read();
  EXPECT_EQ(after.notes, before.notes);
  EXPECT_FALSE(after.anySelected);
}

TEST(StylusEditing, ANoteBeingDraggedIsDrawnWhereTheReleaseWillPutIt) {
  CStudioHarness studio;
  studio.OnStudio([] { midi.AddNote(0, 50, 0, 432, 100); });
  OpenPianoRoll(studio);
  auto noteTop = [](int pitch) { return 61 + 7 * (23 - (pitch - 36)); };
  studio.StylusDown(BeatX(0.5), RowY(50));
  studio.StylusMove(BeatX(0.5) + 3, RowY(50) - 9);  // constrained: one row up, no grid unit along
  std::vector<uint16_t> frame = studio.Refresh();
  EXPECT_TRUE(studio.PixelIs(frame, 30, noteTop(51) + 2, 0, 0, 255));
  EXPECT_FALSE(studio.PixelIs(frame, 30, noteTop(50) + 2, 0, 0, 255));
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Note(0, 0)->m_Pitch); }), 50) << "not before the release";
  studio.StylusUp(BeatX(0.5) + 3, RowY(50) - 9);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(midi.Note(0, 0)->m_Pitch); }), 51);
  EXPECT_TRUE(studio.PixelIs(studio.Refresh(), 30, noteTop(51) + 2, 0, 0, 255));
}

TEST(StylusEditing, CtrlDrawsAltErasesAndShiftAddsToTheSelectionWithTheMoveTool) {
  CStudioHarness studio;
  OpenPianoRoll(studio);
  auto selected = [&] {
    return studio.OnStudio([] {
      std::vector<bool> flags;
      for (int i = 0; i < midi.NoteCount(0); ++i) flags.push_back(midi.Note(0, i)->m_Flags & NOTE_SELECTED);
      return flags;
    });
  };
  studio.KeyDown(VK_CONTROL);
  studio.Tap(BeatX(0), RowY(50));
  studio.Tap(BeatX(2), RowY(52));
  studio.KeyUp(VK_CONTROL);
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{0, 864}));

  studio.Tap(BeatX(0.5), RowY(50));
  EXPECT_EQ(selected(), (std::vector<bool>{true, false}));
  studio.Tap(BeatX(2.5), RowY(52));
  EXPECT_EQ(selected(), (std::vector<bool>{false, true})) << "a press takes a note alone";
  studio.KeyDown(VK_SHIFT);
  studio.Tap(BeatX(0.5), RowY(50));
  studio.KeyUp(VK_SHIFT);
  EXPECT_EQ(selected(), (std::vector<bool>{true, true}));
  studio.Tap(BeatX(5), RowY(40));  // empty grid: a rubber band of nothing
  EXPECT_EQ(selected(), (std::vector<bool>{false, false}));

  studio.KeyDown(VK_MENU);
  studio.Tap(BeatX(0.5), RowY(50));
  studio.KeyUp(VK_MENU);
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{864}));
}

TEST(StylusEditing, ARubberBandOnTheTrackScreenTakesWholeCellsOfTheTracksItSpans) {
  CStudioHarness studio;
  studio.OnStudio([] {
    for (int track : {0, 1, 2}) midi.AddNote(track, 60, 500, 600, 100);
    midi.AddNote(0, 60, 1000, 1100, 100);  // the cell after the band's last
    midi.SetController(1, 17, TARGET_INSTRUMENT, 540, 10);
  });
  // From the empty first cell of track 1 to the second cell of track 2.
  studio.Drag(61 + 5, 59 + 9, 61 + 24 + 5, 59 + 19 + 9);
  studio.Key(VK_DELETE);
  EXPECT_EQ(Starts(studio, 0), (std::vector<int>{1000}));
  EXPECT_TRUE(Starts(studio, 1).empty());
  EXPECT_EQ(studio.OnStudio([] { return midi.ControllerCount(1); }), 0);
  EXPECT_EQ(Starts(studio, 2), (std::vector<int>{500}));
}
