// The track screen with a song open: the tracks' bars of notes where the
// ruler puts them, the playhead, the marker bar's loop, the name column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "platform/ProgramGlobals.h"
#include "screens/ScreenToolbars.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/ClickTrack.h"
#include "support/StudioHarness.h"
#include "ui/UiResources.h"
#include "ui/DropDownMenu.h"

namespace {
constexpr int kRate = 44100;
constexpr int kGridLeft = 61, kGridRight = 228, kGridTop = 59, kRowHeight = 19;
constexpr int kMarkerY = 52;
constexpr int kTransportY = 30;
int TransportX(int id) { return (id - 1) * 30 + 15; }

int RowTop(int row) { return kGridTop + kRowHeight * row; }
// Where the ruler puts a tick on the track grid.
int GridX(CStudioHarness& studio, int ticks) {
  return kGridLeft + studio.OnStudio([ticks] { return g_Transport.TicksToX(ticks); });
}
int BarTicks(CStudioHarness& studio) { return studio.OnStudio([] { return g_Transport.BarTicks(); }); }

CStudioHarness::Options Demo() {
  CStudioHarness::Options options;
  options.openFileInFolder = "songs/demo.song";
  return options;
}

// Columns of the grid where a row of the frame is the playhead's red.
std::vector<int> RedColumns(const std::vector<uint16_t>& frame, int y) {
  std::vector<int> columns;
  for (int x = kGridLeft; x < kGridRight; ++x)
    if (CStudioHarness::Pixel(frame, x, y) == MakeColour(255, 0, 0)) columns.push_back(x);
  return columns;
}
}  // namespace

TEST(TrackScreen, ShowsTheDemoTracksAsBarBlocksWhereTheRulerPutsThem) {
  CStudioHarness studio(Demo());
  std::vector<uint16_t> frame = studio.Refresh();
  const int bar = BarTicks(studio);
  ASSERT_GT(bar, 0);
  const int bar1 = GridX(studio, bar);  // bar 2 starts here, inside the window

  // Drums (row 0), bass (row 1) and strings (row 2) play from bar 1 on: a
  // red-tinted block over each bar with a black outline; the lead (row 3)
  // starts later, so its row is bare. Probes below the note ticks and names.
  for (int row = 0; row < 3; ++row) {
    const int y = RowTop(row) + 13;
    EXPECT_TRUE(studio.PixelIs(frame, (kGridLeft + bar1) / 2, y, 255, 128, 128)) << "row " << row << ", bar 1";
    EXPECT_TRUE(studio.PixelIs(frame, bar1 + 20, y, 255, 128, 128)) << "row " << row << ", bar 2";
    EXPECT_TRUE(studio.PixelIs(frame, bar1 + 20, RowTop(row) + 14, 0, 0, 0)) << "the block's lower edge";
    EXPECT_TRUE(studio.PixelIs(frame, bar1, y, 0, 0, 0)) << "bar 2's block begins with its outline";
    EXPECT_FALSE(studio.PixelIs(frame, bar1 + 20, RowTop(row) + 2, 255, 128, 128)) << "blocks are 11 pixels high";
  }
  EXPECT_EQ(CStudioHarness::CountColour(frame, kGridLeft, RowTop(3), kGridRight, RowTop(4), 255, 128, 128), 0);

  // Each note of the drums' first bar has its own red tick at its start.
  int firstNote = studio.OnStudio([] { return static_cast<int>(midi.Note(0, 0)->m_Start); });
  EXPECT_TRUE(studio.PixelIs(frame, GridX(studio, firstNote), RowTop(0) + 8, 255, 0, 0));

  // The track number in black in the left column, the name over the blocks.
  EXPECT_GT(CStudioHarness::CountColour(frame, 0, RowTop(1), 20, RowTop(2), 0, 0, 0), 5) << "\"02\"";
  studio.OnStudio([] { g_Settings.m_DisplayTrackNames = 0; });
  std::vector<uint16_t> unnamed = studio.Refresh();
  EXPECT_GT(CStudioHarness::ChangedPixels(frame, unnamed, 63, RowTop(0), 100, RowTop(1)), 10) << "\"Drums\"";
  EXPECT_EQ(CStudioHarness::ChangedPixels(frame, unnamed, 63, RowTop(3), 100, RowTop(4)) > 0, true) << "\"Lead\"";
  EXPECT_EQ(CStudioHarness::ChangedPixels(frame, unnamed, 63, RowTop(5), 100, RowTop(6)), 0) << "unnamed track";

  // The current channel's row has the red outline.
  EXPECT_TRUE(studio.PixelIs(frame, 1, RowTop(0) + 5, 255, 0, 0));
  EXPECT_EQ(studio.Close(), 0);
}

TEST(TrackScreen, ThePlayheadRunsRightAndTheViewFollowsTheSongWhenAsked) {
  CStudioHarness studio(Demo());
  constexpr int kProbeY = 280;  // the last row: no notes, only the playhead
  // Tap the marker bar near the right end: the position jumps there.
  studio.Tap(120, kMarkerY);
  const int jumped = studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); });
  EXPECT_EQ(jumped % studio.OnStudio([] { return g_Transport.m_GridTicks; }), 0) << "snapped to the grid";
  std::vector<int> before = RedColumns(studio.Refresh(), kProbeY);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0], GridX(studio, jumped));

  studio.Tap(TransportX(TRANSPORT_PLAY), kTransportY);
  // Four steps on (12 pixels), however slowly the machine runs.
  const int step = studio.OnStudio([] { return static_cast<int>(g_Transport.m_TicksPerStep); });
  ASSERT_TRUE(CStudioHarness::WaitUntil(
      [&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); }) >= jumped + 4 * step; },
      5000));
  std::vector<int> later = RedColumns(studio.Refresh(), kProbeY);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_GT(later[0], before[0]) << "the playhead moves right";

  // The drums' level strip lights from the left in "SMALLVU"'s colours while
  // they play; a channel without an instrument has none.
  const uint16_t lit = studio.OnStudio([] { return GetUiBitmap("SMALLVU").GetPixel(0, 0); });
  EXPECT_TRUE(CStudioHarness::WaitUntil(
      [&] { return CStudioHarness::Pixel(studio.Refresh(), 3, RowTop(0) + 16) == lit; }, 2000));
  std::vector<uint16_t> playing = studio.Refresh();
  EXPECT_NE(CStudioHarness::Pixel(playing, 3, RowTop(5) + 16), lit);
  EXPECT_NE(CStudioHarness::Pixel(playing, 3, RowTop(5) + 16), MakeColour(0, 0, 0));

  // Without follow-song it runs out of the window; with it, the view keeps it in.
  studio.OnStudio([] { g_Transport.m_Follow = false; });
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return RedColumns(studio.Refresh(), kProbeY).empty(); }, 3000));
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_ViewStart); }), 0);
  studio.OnStudio([] { g_Transport.m_Follow = true; });
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return RedColumns(studio.Refresh(), kProbeY).size() == 1u; }, 3000));
  EXPECT_GT(studio.OnStudio([] { return static_cast<int>(g_Transport.m_ViewStart); }), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(RedColumns(studio.Refresh(), kProbeY).size(), 1u) << "still in view";
  EXPECT_EQ(studio.Close(), 0);
}

// 140 BPM, grid 1/8: a beat is 432 ms and 24 pixels, the grid 216 ticks.
TEST(TrackScreen, DraggedLoopMarkersRepeatTheLoopAtItsLength) {
  CStudioHarness studio;
  studio.OnStudio([] {
    g_Transport.SetGrid(4);
    g_Engine.SetMetronome(true);
  });
  auto loop = [&] {
    return studio.OnStudio([] { return std::make_pair<int, int>(g_Transport.m_LoopStart, g_Transport.m_LoopEnd); });
  };
  // Scrubbing the marker bar from beat 1 to beat 3 draws the loop.
  studio.Drag(kGridLeft + 24, kMarkerY, kGridLeft + 72, kMarkerY);
  EXPECT_EQ(loop(), std::make_pair(432, 1296));
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); }), 432);
  // Its start marker dragged to the song's start, its end marker to beat 2.5.
  studio.Drag(kGridLeft + 26, kMarkerY, kGridLeft + 1, kMarkerY);
  EXPECT_EQ(loop(), std::make_pair(0, 1296));
  studio.Drag(kGridLeft + 70, kMarkerY, kGridLeft + 60, kMarkerY);
  EXPECT_EQ(loop(), std::make_pair(0, 1080));

  studio.Tap(TransportX(TRANSPORT_LOOP), kTransportY);
  // The capture starts with some silence, so that the first click is an onset.
  size_t from = studio.Audio().Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  studio.Tap(TransportX(TRANSPORT_PLAY), kTransportY);
  // The position text cycles inside the loop: never past beat 2.5 (1.2.04).
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) {
    texts.push_back(studio.OnStudio([] { return std::string(g_Transport.GetPositionText()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::vector<int16_t> audio = studio.Audio().Range(from, size_t(kRate) * 2 * 36 / 10);
  studio.Tap(TransportX(TRANSPORT_STOP), kTransportY);
  bool wrapped = false;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_TRUE(texts[i] < "1.2.05" && texts[i].compare(0, 2, "1.") == 0) << texts[i];
    if (i > 0 && texts[i] < texts[i - 1]) wrapped = true;
  }
  EXPECT_TRUE(wrapped) << "the position went back to the loop start";

  // Each pass: the accented bar click at 0, beats at 432 and 864 ms, then the
  // jump back at 1080 ms starts the bar again. The clock is the wall clock, so
  // a loaded machine shifts a click by a block or more now and then: the
  // passes are told apart by their accents and timed over two of them.
  std::vector<CapturedClick> clicks = FindCapturedClicks(audio);
  ASSERT_GE(clicks.size(), 7u);
  const int accent = (clicks[0].peak + clicks[1].peak) / 2;
  EXPECT_GT(clicks[0].peak, clicks[1].peak) << "the first pass starts on the accent";
  std::vector<size_t> passes;
  for (size_t i = 0; i < clicks.size(); ++i)
    if (clicks[i].peak > accent) passes.push_back(i);
  ASSERT_GE(passes.size(), 3u);
  for (size_t p = 1; p < passes.size(); ++p) EXPECT_EQ(passes[p] - passes[p - 1], 3u) << "two beats, then the loop";
  const double ms = kRate / 1000.0;
  EXPECT_NEAR(double(clicks[passes[2]].frame - clicks[passes[0]].frame), 2 * 1080 * ms, 60 * ms);
  EXPECT_NEAR(double(clicks[passes[0] + 2].frame - clicks[passes[0]].frame), 864 * ms, 60 * ms);
  EXPECT_EQ(studio.Close(), 0);
}

TEST(TrackScreen, TheNameColumnAndTheArrowKeysPickTheCurrentChannel) {
  CStudioHarness studio(Demo());
  auto state = [&] {
    return studio.OnStudio([] {
      return std::vector<int>{g_CurrentChannel, g_Studio.m_FirstTrack, g_Studio.m_CursorRow};
    });
  };
  // A row's top line belongs to that row.
  studio.Tap(10, RowTop(3));
  EXPECT_EQ(state(), (std::vector<int>{3, 0, 3}));
  EXPECT_TRUE(studio.PixelIs(studio.Refresh(), 1, RowTop(3) + 5, 255, 0, 0)) << "the outline follows";
  studio.Tap(10, RowTop(11) + 10);
  EXPECT_EQ(state(), (std::vector<int>{11, 0, 11}));
  // Down from row 11 scrolls the list; up at channel 0 and down at 15 do nothing.
  studio.Key(VK_DOWN);
  EXPECT_EQ(state(), (std::vector<int>{12, 1, 11}));
  for (int i = 0; i < 5; ++i) studio.Key(VK_DOWN);
  EXPECT_EQ(state(), (std::vector<int>{15, 4, 11}));
  for (int i = 0; i < 15; ++i) studio.Key(VK_UP);
  EXPECT_EQ(state(), (std::vector<int>{0, 0, 0}));
  studio.Key(VK_UP);
  EXPECT_EQ(state(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(studio.Close(), 0);
}

TEST(TrackScreen, DragsBeyondTheGridsEdgesScrollTheViewAStepAMove) {
  CStudioHarness studio;
  auto viewStart = [&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_ViewStart); }); };
  studio.StylusDown(200, kMarkerY);
  for (int i = 0; i < 10; ++i) studio.StylusMove(235, kMarkerY);
  EXPECT_EQ(viewStart(), 10 * 54);
  const int loopEnd = studio.OnStudio([] { return static_cast<int>(g_Transport.m_LoopEnd); });
  EXPECT_GT(loopEnd, 167 * 18) << "the loop reaches past the first window";
  for (int i = 0; i < 4; ++i) studio.StylusMove(40, kMarkerY);
  EXPECT_EQ(viewStart(), 6 * 54);
  studio.StylusUp(40, kMarkerY);
  // Without a drag, the stylus out there scrolls nothing.
  studio.StylusMove(235, kMarkerY);
  EXPECT_EQ(viewStart(), 6 * 54);

  // The selection box darkens the selected bars of the selected tracks.
  std::vector<uint16_t> plain = studio.Refresh();
  studio.OnStudio([] {
    g_Studio.m_Selection = CSelectionBox{true, g_Transport.m_ViewStart + 0, g_Transport.m_ViewStart + 40 * 18, 1, 2};
  });
  std::vector<uint16_t> boxed = studio.Refresh();
  EXPECT_EQ(CStudioHarness::ChangedPixels(plain, boxed, kGridLeft, RowTop(1), kGridLeft + 40, RowTop(3)),
            40 * 2 * kRowHeight);
  EXPECT_EQ(CStudioHarness::ChangedPixels(plain, boxed, 0, 0, 240, 320), 40 * 2 * kRowHeight);
  EXPECT_EQ(studio.Close(), 0);
}

namespace {
constexpr int kMuteX = 30, kSoloX = 50;
int ButtonY(int row) { return 69 + kRowHeight * row; }

double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

// What plays once the output queue has caught up with a change.
double LevelNow(CStudioHarness& studio) {
  size_t from = studio.Audio().Count() + kRate * 2 / 4;
  return Rms(studio.Audio().Range(from, kRate * 2 / 2));
}
}  // namespace

// The demo's first bar, looped: drums on channel 1, bass on 2, strings on 3.
TEST(TrackScreen, MuteAndSoloButtonsSilenceChannelsAndFollowTheList) {
  CStudioHarness studio(Demo());
  studio.OnStudio([] {
    g_Transport.SetLoop(0, g_Transport.BarTicks());
    g_Studio.m_TransportCommands.SetLoopMode(true);
  });
  studio.Tap(TransportX(TRANSPORT_PLAY), kTransportY);
  const double all = LevelNow(studio);
  EXPECT_GT(all, 100.0);
  std::vector<uint16_t> before = studio.Refresh();

  // With the bass, strings and lead muted the drums play alone; muting
  // them too silences the song.
  for (int row = 1; row < 4; ++row) studio.Tap(kMuteX, ButtonY(row));
  EXPECT_GT(LevelNow(studio), 100.0);
  studio.Tap(kMuteX, ButtonY(0));
  EXPECT_TRUE(studio.OnStudio([] { return g_Engine.GetMute(0); }));
  EXPECT_LT(LevelNow(studio), 1.0) << "the drums' mute silences them";
  std::vector<uint16_t> muted = studio.Refresh();
  EXPECT_GT(CStudioHarness::ChangedPixels(before, muted, kMuteX - 6, ButtonY(0) - 6, kMuteX + 6, ButtonY(0) + 6), 5)
      << "the mute button shows it";
  for (int row = 0; row < 4; ++row) studio.Tap(kMuteX, ButtonY(row));
  EXPECT_GT(LevelNow(studio), 100.0);

  // Soloing the empty fifth track leaves only it: silence. Soloing the
  // drums then clears the fifth's solo button first; they alone play, and
  // pressed again the solo is off and the whole song is back.
  studio.Tap(kSoloX, ButtonY(4));
  EXPECT_EQ(studio.OnStudio([] { return g_Engine.GetSolo(); }), 5);
  EXPECT_LT(LevelNow(studio), 1.0) << "only the empty track is left";
  std::vector<uint16_t> fifth = studio.Refresh();
  EXPECT_GT(CStudioHarness::ChangedPixels(before, fifth, kSoloX - 6, ButtonY(4) - 6, kSoloX + 6, ButtonY(4) + 6), 5);
  studio.Tap(kSoloX, ButtonY(0));
  EXPECT_EQ(studio.OnStudio([] { return g_Engine.GetSolo(); }), 1);
  std::vector<uint16_t> drums = studio.Refresh();
  EXPECT_EQ(CStudioHarness::ChangedPixels(before, drums, kSoloX - 6, ButtonY(4) - 6, kSoloX + 6, ButtonY(4) + 6), 0)
      << "the fifth's solo button is off again";
  const double drumsAlone = LevelNow(studio);
  EXPECT_GT(drumsAlone, 100.0);
  EXPECT_LT(drumsAlone, all);
  studio.Tap(kSoloX, ButtonY(0));
  EXPECT_EQ(studio.OnStudio([] { return g_Engine.GetSolo(); }), 0);
  EXPECT_GT(LevelNow(studio), drumsAlone);
  studio.Tap(kMuteX, ButtonY(0));  // the drums muted for what follows

  // The list bar dragged to its bottom end shows tracks 5..16: row 0's
  // buttons are track 5's now.
  studio.Drag(234, 70, 234, 295);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FirstTrack; }), 4);
  std::vector<uint16_t> scrolled = studio.Refresh();
  EXPECT_EQ(CStudioHarness::ChangedPixels(before, scrolled, kMuteX - 6, ButtonY(0) - 6, kMuteX + 6, ButtonY(0) + 6), 0)
      << "track 5 is not muted";
  EXPECT_GT(CStudioHarness::ChangedPixels(before, scrolled, 0, RowTop(0), 20, RowTop(1)), 5) << "\"05\"";
  studio.Tap(kMuteX, ButtonY(0));
  EXPECT_TRUE(studio.OnStudio([] { return g_Engine.GetMute(4); }));
  EXPECT_TRUE(studio.OnStudio([] { return g_Engine.GetMute(0); })) << "the drums stay muted";
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_CursorRow; }), -4) << "the current channel scrolled out of view";
  EXPECT_EQ(studio.Close(), 0);
}

TEST(TrackScreen, ThePositionBarScrollsTheViewAndFollowsTheKeys) {
  CStudioHarness studio(Demo());
  auto viewStart = [&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_ViewStart); }); };
  // Right: a beat on (8 steps of 60 ticks); the bar's thumb moves with it.
  std::vector<uint16_t> before = studio.Refresh();
  studio.Key(VK_RIGHT);
  EXPECT_EQ(viewStart(), 480);
  std::vector<uint16_t> after = studio.Refresh();
  EXPECT_GT(CStudioHarness::ChangedPixels(before, after, 60, 287, 229, 297), 0) << "the thumb moved";
  // Dragging the bar's thumb to the left end goes back to the start.
  studio.Drag(63, 292, 10, 292);
  EXPECT_EQ(viewStart(), 0);
  EXPECT_EQ(CStudioHarness::ChangedPixels(before, studio.Refresh(), 60, 287, 229, 297), 0);
  EXPECT_EQ(studio.Close(), 0);
}

// The options menu's solo and mute items act on the current channel, and the
// list's buttons show it at once.
TEST(TrackScreen, TheOptionsMenusSoloAndMuteItemsRefreshTheList) {
  CStudioHarness studio(Demo());
  studio.Tap(10, RowTop(2) + 5);  // channel 3
  std::vector<uint16_t> before = studio.Refresh();
  auto pickOption = [&](int row) {
    studio.Key(VK_F1);
    const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
    studio.Tap(40, top + row * 16 + 8);
  };
  pickOption(3);  // "04Mute Track"
  EXPECT_TRUE(studio.OnStudio([] { return g_Engine.GetMute(2); }));
  std::vector<uint16_t> muted = studio.Refresh();
  EXPECT_GT(CStudioHarness::ChangedPixels(before, muted, kMuteX - 6, ButtonY(2) - 6, kMuteX + 6, ButtonY(2) + 6), 5);
  pickOption(2);  // "03Solo Track"
  EXPECT_EQ(studio.OnStudio([] { return g_Engine.GetSolo(); }), 3);
  std::vector<uint16_t> soloed = studio.Refresh();
  EXPECT_GT(CStudioHarness::ChangedPixels(before, soloed, kSoloX - 6, ButtonY(2) - 6, kSoloX + 6, ButtonY(2) + 6), 5);
  pickOption(2);
  pickOption(3);
  EXPECT_EQ(studio.OnStudio([] { return g_Engine.GetSolo(); }), 0);
  EXPECT_FALSE(studio.OnStudio([] { return g_Engine.GetMute(2); }));
  EXPECT_EQ(CStudioHarness::ChangedPixels(before, studio.Refresh(), 0, 59, 60, 287), 0);
  EXPECT_EQ(studio.Close(), 0);
}
