// The piano roll: the current track's notes in their rows, the keyboard
// strip beside them and auditioning on it, the controller lane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/StatusMessage.h"
#include "instruments/PolySynth.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/StudioHarness.h"
#include "ui/UiResources.h"

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;  // the captured audio is interleaved stereo
constexpr int kScreenBarY = 312;
constexpr int kPianoRollButtonX = 72;  // the screen selector's second button
constexpr int kKeyboardX = 10;
constexpr int kRowHeight = 7;

// Top of a pitch's note bar with the bottom row at `bottom`.
int NoteTop(int pitch, int bottom) { return 61 + kRowHeight * (23 - (pitch - bottom)); }

// A synthesizer on channel 1 and three notes on its track, at 140 BPM
// (432 ticks a beat, 24 pixels at zoom 3): pitch 40 on beat 0 at velocity 64,
// pitch 50 on beat 2, selected, at velocity 20, pitch 70 above the rows shown.
void PlaceNotes() {
  g_Studio.SetInstrumentType(0, 1);
  midi.AddNote(0, 40, 0, 432, 64);
  NoteRecord* selected = midi.AddNote(0, 50, 864, 1296, 20);
  selected->m_Flags |= NOTE_SELECTED;
  midi.AddNote(0, 70, 432, 864, 100);
  midi.SortNotes(0);
}

std::vector<uint16_t> OpenPianoRoll(CStudioHarness& studio) {
  studio.Tap(kPianoRollButtonX, kScreenBarY);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), 2);
  return studio.Refresh();
}

// Captured samples in `seconds` of output.
size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate) * kChannels; }

double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}
}  // namespace

TEST(PianoRoll, NotesStandInTheirRowsWithTheirVelocitiesInTheLane) {
  CStudioHarness studio;
  studio.OnStudio(PlaceNotes);
  std::vector<uint16_t> frame = OpenPianoRoll(studio);
  // Rows show pitches 36 (bottom) to 59. A note fills x 23 + start to
  // 22 + end, rows 2..6 of its 7-pixel row, red or (selected) blue.
  EXPECT_TRUE(studio.PixelIs(frame, 23, NoteTop(40, 36) + 2, 255, 0, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 45, NoteTop(40, 36) + 4, 255, 0, 0));
  EXPECT_FALSE(studio.PixelIs(frame, 46, NoteTop(40, 36) + 2, 255, 0, 0)) << "the note ends at 22 + 24";
  EXPECT_FALSE(studio.PixelIs(frame, 30, NoteTop(40, 36) - 1, 255, 0, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 80, NoteTop(50, 36) + 2, 0, 0, 255));
  // The move tool marks a selected note's end with a black box.
  EXPECT_TRUE(studio.PixelIs(frame, 23 + 72 + 2, NoteTop(50, 36) + 2, 0, 0, 0));
  EXPECT_EQ(CStudioHarness::CountColour(frame, 47, 59, 71, 227, 255, 0, 0), 0) << "pitch 70 is above the rows";

  // The keyboard strip shows the rows' own keys: C# (pitch 37) in the second
  // row from the bottom is the C# row of "PIANOROLL2" (B at its top).
  uint16_t cSharp = studio.OnStudio([] { return GetUiBitmap("PIANOROLL2").GetPixel(5, 10 * kRowHeight + 3); });
  EXPECT_EQ(CStudioHarness::Pixel(frame, 5, 59 + 22 * kRowHeight + 3), cSharp);

  // Velocity bars stand on y 277: 64 is the full 39 pixels, 20 is 12.
  EXPECT_TRUE(studio.PixelIs(frame, 30, 276, 255, 0, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 30, 238, 255, 0, 0));
  EXPECT_FALSE(studio.PixelIs(frame, 30, 237, 255, 0, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 75, 265, 0, 0, 255));
  EXPECT_FALSE(studio.PixelIs(frame, 75, 264, 0, 0, 255));
  EXPECT_GT(CStudioHarness::CountColour(frame, 23, 227, 60, 237, 255, 255, 255), 5) << "\"Volume\"";

  // Twelve pitches up, the notes move down twelve rows; pitch 70 comes in.
  studio.OnStudio([] { g_Studio.m_TopPitch = 48; });
  frame = studio.Refresh();
  EXPECT_TRUE(studio.PixelIs(frame, 80, NoteTop(50, 48) + 2, 0, 0, 255));
  EXPECT_TRUE(studio.PixelIs(frame, 50, NoteTop(70, 48) + 2, 255, 0, 0));
  EXPECT_EQ(studio.Close(), 0);
}

TEST(PianoRoll, TheLaneShowsAChosenControllersPoints) {
  CStudioHarness studio;
  studio.OnStudio([] {
    PlaceNotes();
    // Pan of the mixer channel at beat 1 (value 64) and beat 3 (value 32, selected),
    // and a volume point that this lane does not show.
    midi.SetController(0, 2, 1, 432, 64);
    midi.SetController(0, 2, 1, 1296, 32)->m_CtlFlags |= CONTROLLER_SELECTED;
    midi.SetController(0, 1, 1, 864, 64);
    g_Studio.SelectLane(1, 2);
  });
  std::vector<uint16_t> frame = OpenPianoRoll(studio);
  EXPECT_TRUE(studio.PixelIs(frame, 23 + 24 + 1, 238, 0, 255, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 23 + 72 + 1, 277 - 19, 0, 128, 0));
  EXPECT_FALSE(studio.PixelIs(frame, 23 + 72 + 1, 277 - 20, 0, 128, 0));
  EXPECT_EQ(CStudioHarness::CountColour(frame, 23 + 48, 238, 23 + 72, 277, 0, 255, 0), 0) << "volume is not shown";
  EXPECT_EQ(CStudioHarness::CountColour(frame, 23, 238, 228, 277, 255, 0, 0), 0) << "no velocity bars (the playhead stands at 22)";
  // The lane's name is the parameter's label.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_LaneParam; }), 2);
  EXPECT_GT(CStudioHarness::CountColour(frame, 23, 227, 50, 237, 255, 255, 255), 5) << "\"Pan\"";
  EXPECT_EQ(studio.Close(), 0);
}

TEST(PianoRoll, TheKeyboardStripSoundsTheKeyAndNamesIt) {
  CStudioHarness studio;
  studio.OnStudio([] {
    g_Studio.SetInstrumentType(0, 1);
    // A release of 0.2 s from half level keeps the wait for the fade short.
    static_cast<CPolySynth*>(g_Studio.GetInstrumentObject(0))->SetAmpEnvelope(0.0, 0.05, 0.5, 0.2, true);
    g_Studio.m_TopPitch = 48;
  });
  OpenPianoRoll(studio);
  // Row 10 from the top shows 48 + 23 - 10 = 61.
  const int y = 59 + 10 * kRowHeight + 3;
  size_t quietFrom = studio.Audio().Count();
  std::vector<int16_t> quiet = studio.Audio().Range(quietFrom, Samples(0.1));
  studio.StylusDown(kKeyboardX, y);
  EXPECT_EQ(studio.OnStudio([] { return std::string(g_StatusMessage.m_Text); }), "C#5 (61)");
  // Past the device's queue (128 ms) and the decay.
  size_t from = studio.Audio().Count();
  std::vector<int16_t> held = studio.Audio().Range(from + Samples(0.2), Samples(0.1));
  EXPECT_LT(Rms(quiet), 1.0);
  EXPECT_GT(Rms(held), 100.0) << "the note sounds";
  // Sliding down one row plays the next key down, held here until it is
  // heard and past its decay: let go sooner, it could end before it was ever
  // rendered, or fade from above its sustain for longer than its release.
  studio.StylusMove(kKeyboardX, y + kRowHeight);
  EXPECT_EQ(studio.OnStudio([] { return std::string(g_StatusMessage.m_Text); }), "C5 (60)");
  size_t slidFrom = studio.Audio().Count();
  EXPECT_GT(Rms(studio.Audio().Range(slidFrom + Samples(0.2), Samples(0.1))), 100.0) << "the next key sounds";
  studio.StylusUp(kKeyboardX, y + kRowHeight);
  // The release and the device's queue take about a third of a second of
  // output; the fade is looked for over ten times that.
  size_t released = studio.Audio().Count();
  double rmsAfter = 0;
  for (size_t at = released + Samples(0.25); at < released + Samples(4.0); at += Samples(0.25)) {
    rmsAfter = Rms(studio.Audio().Range(at, Samples(0.1)));
    if (rmsAfter < Rms(held) / 10) break;
  }
  EXPECT_LT(rmsAfter, Rms(held) / 10) << "released on the stylus's release";

  // A channel without an instrument sounds and says nothing.
  studio.OnStudio([] {
    g_StatusMessage.Clear();
    g_Studio.SetInstrumentType(0, 0);
  });
  studio.Tap(kKeyboardX, y);
  EXPECT_EQ(studio.OnStudio([] { return std::string(g_StatusMessage.m_Text); }), "");
  EXPECT_EQ(studio.Close(), 0);
}

TEST(PianoRoll, ThePitchBarScrollsTheRowsAndTheKeyboard) {
  CStudioHarness studio;
  studio.OnStudio(PlaceNotes);
  std::vector<uint16_t> before = OpenPianoRoll(studio);
  // The bar shows 36 of 0..96; 148 pixels of travel cover the range, so 37
  // pixels up add 24: the rows show 60..83 and pitch 70 comes into view.
  studio.Drag(234, 160, 234, 160 - 37);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_TopPitch; }), 60.0);
  std::vector<uint16_t> frame = studio.Refresh();
  EXPECT_TRUE(studio.PixelIs(frame, 50, NoteTop(70, 60) + 2, 255, 0, 0));
  EXPECT_EQ(CStudioHarness::CountColour(frame, 23, 59, 228, 227, 0, 0, 255), 0) << "pitch 50 is below the rows";
  EXPECT_GT(CStudioHarness::ChangedPixels(before, frame, 229, 59, 240, 227), 0) << "the thumb moved up";
  EXPECT_EQ(studio.Close(), 0);
}
