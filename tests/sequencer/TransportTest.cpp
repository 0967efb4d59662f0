/*
 * Drives CTransport through playback, scrubbing, loops, tempo changes and view conversions, and
 * checks the resulting positions and tick codes. Time moves only when a test advances the virtual
 * clock, and the transport notices it only in Tick, so a test has to do both, in that order. While
 * playing, one tick of song position equals one millisecond, which lets a test read elapsed time
 * directly as ticks. The defaults give 140 BPM, 54 ticks and 3 pixels per step, and a 4/4 bar of
 * 32 steps.
 */
#include "sequencer/Transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"

namespace {

// Every test runs the transport on the virtual clock, moved by hand.
class TransportTest : public ::testing::Test {
protected:
  void SetUp() override {
    CVirtualClock::Enable(1000);
    transport.ApplyStartupDefaults();
    transport.SetView(167, 16);
  }
  // The virtual clock is static state shared by the process, so it has to be switched off again
  // after each test.
  void TearDown() override { CVirtualClock::Disable(); }

  // At a rate of 1000 frames per second one frame lasts exactly one millisecond.
  static void AdvanceMs(uint32_t ms) { CVirtualClock::AdvanceFrames(ms, 1000); }

  // Ticks once per millisecond for `ms` milliseconds and collects the codes.
  std::vector<int> RunMs(int ms) {
    std::vector<int> codes;
    for (int i = 0; i < ms; ++i) {
      AdvanceMs(1);
      int code = transport.Tick();
      // Ticks without an event are dropped, so a test compares just the sequence of events and not
      // when they came.
      if (code != TICK_NOTHING) codes.push_back(code);
    }
    return codes;
  }

  CTransport transport;
};

}  // namespace

TEST_F(TransportTest, TicksPerStepFollowTheTempoWithinItsRange) {
  struct Case {
    int bpm, tempo, ticks;
  };
  // A step is an eighth of a beat, in milliseconds rounded to the nearest: 60000 / (140 x 8) =
  // 53.57 gives 54, and 120 BPM gives 62.5, rounded up to 63. Tempos outside 30 to 500 are clamped
  // first.
  const Case cases[] = {
      {140, 140, 54}, {120, 120, 63}, {30, 30, 250}, {100, 100, 75}, {500, 500, 15},
      {29, 30, 250},  {0, 30, 250},   {-7, 30, 250}, {501, 500, 15}, {100000, 500, 15},
  };
  for (const Case& c : cases) {
    transport.SetTempo(c.bpm);
    EXPECT_EQ(transport.m_Tempo, c.tempo) << c.bpm;
    EXPECT_EQ(transport.m_TicksPerStep, c.ticks) << c.bpm;
  }
  transport.SetTempo(140);
  EXPECT_STREQ(transport.GetTempoText(), "140 BPM");
}

TEST_F(TransportTest, SetTempoKeepsPositionsOnTheirSteps) {
  transport.SetLoop(1000, 2000);  // 18 and 37 steps at 54 ticks
  transport.Locate(1782);         // 33 steps
  transport.SetTempo(120);
  // 1000 / 54 = 18.5, cut to step 18, and 18 x 63 = 1134. The part of a step in the old loop start
  // is lost.
  EXPECT_EQ(transport.m_LoopStart, 1134);
  EXPECT_EQ(transport.m_LoopEnd, 37 * 63);
  EXPECT_EQ(transport.m_Position, 33 * 63);
  EXPECT_EQ(transport.m_SongEnd, 384 * 63);
  EXPECT_EQ(transport.m_GridTicks, 63 * 8);  // grid "1/4" recomputed
}

TEST_F(TransportTest, StartupDefaultsAndGrid) {
  EXPECT_EQ(transport.m_TicksPerStep, 54);
  EXPECT_EQ(transport.m_SongEnd, 384 * 54);
  EXPECT_EQ(transport.m_PixelsPerStep, 3);
  EXPECT_EQ(transport.GetState(), TRANSPORT_STOPPED);
  struct Case {
    int type, ticks, pixels, steps;
    const char* name;
  };
  // Ticks are steps x 54 and pixels are steps x 3, so a bar is 32 x 54 = 1728 ticks and 96 pixels.
  // Type 0 has no ticks or pixels but keeps the bar's step count and name.
  const Case cases[] = {
      {0, 0, 0, 32, "Bar"},     {1, 1728, 96, 32, "Bar"}, {2, 864, 48, 16, "1/2"}, {3, 432, 24, 8, "1/4"},
      {4, 216, 12, 4, "1/8"},   {5, 108, 6, 2, "1/16"},   {6, 54, 3, 1, "1/32"},
  };
  for (const Case& c : cases) {
    transport.SetGrid(c.type);
    EXPECT_EQ(transport.m_GridTicks, c.ticks) << c.type;
    EXPECT_EQ(transport.m_GridPixels, c.pixels) << c.type;
    EXPECT_EQ(transport.m_GridSteps, c.steps) << c.type;
    EXPECT_STREQ(transport.GetGridName(), c.name);
  }
  // 6 is the type the loop above set last, and its 54 ticks stay in force.
  EXPECT_EQ(transport.SetGrid(9), 6);  // unknown type: only the type is stored
  EXPECT_EQ(transport.m_GridTicks, 54);
  transport.SetBeatsPerBar(3);
  EXPECT_STREQ(transport.GetMeterName(), "3/4");
  // A bar grid depends on the metre: 3 beats of 8 steps make 1296 ticks instead of 1728.
  transport.SetGrid(1);
  EXPECT_EQ(transport.m_GridTicks, 54 * 8 * 3);
  // A metre from anywhere stays within 1..64, so a bar's ticks fit in 32 bits.
  transport.SetBeatsPerBar(2147483647);
  transport.SetStepsPerBeat(-5);
  transport.SetGrid(1);
  EXPECT_EQ(transport.m_BeatsPerBar, 64);
  EXPECT_EQ(transport.m_StepsPerBeat, 1);
  EXPECT_EQ(transport.BarTicks(), 64 * 1 * transport.m_TicksPerStep);
}

TEST_F(TransportTest, BeatAndBarCodes) {
  for (int beats : {4, 3}) {
    transport.SetBeatsPerBar(beats);
    transport.ReturnToZero();
    transport.Play();
    // A beat is 8 x 54 = 432 ticks, so the run stops one millisecond before beat 9. Beat 0 is
    // reported as well, on the first tick after Play.
    std::vector<int> codes = RunMs(432 * 9 - 1);  // beats 0..8
    std::vector<int> expected;
    // In 4/4 the bars begin at beats 0, 4 and 8, in 3/4 at 0, 3 and 6. A bar start yields only the
    // bar code, not a beat code in addition.
    for (int beat = 0; beat <= 8; ++beat) expected.push_back(beat % beats == 0 ? TICK_NEW_BAR : TICK_NEW_BEAT);
    EXPECT_EQ(codes, expected) << beats << "/4";
    transport.Stop();
  }
}

TEST_F(TransportTest, StopsOneTickAfterTheSongEnd) {
  transport.SetSongEnd(1000);
  EXPECT_EQ(transport.m_SongEnd, 972);  // whole steps
  transport.Locate(960);
  transport.Play();
  // 960 + 12 lands exactly on the end at 972, which still counts as inside the song.
  AdvanceMs(12);
  EXPECT_NE(transport.Tick(), TICK_PASSED_SONG_END);
  EXPECT_EQ(transport.m_Position, 972);
  AdvanceMs(1);
  EXPECT_EQ(transport.Tick(), TICK_PASSED_SONG_END);
  EXPECT_EQ(transport.GetState(), TRANSPORT_STOPPED);
  EXPECT_FALSE(transport.m_Running);
}

TEST_F(TransportTest, LoopModeStartsAtTheLoopStartAndJumpsBack) {
  transport.SetLoop(864, 1728);
  transport.SetLoopMode(true);
  transport.Locate(5000);
  transport.Play();
  // Play itself moves the position from 5000 to the loop start, before any tick.
  EXPECT_EQ(transport.m_Position, 864);
  // 864 + 864 = 1728, so the last of these ticks reaches the loop end. The end is exclusive:
  // reaching it is enough to jump.
  std::vector<int> codes = RunMs(864);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), TICK_LOOP_JUMP);
  EXPECT_EQ(transport.m_Position, 864);
  // With the last beat reset, the next tick reports its beat even though the loop started on that
  // same beat.
  EXPECT_EQ(transport.m_LastBeat, -1);
  AdvanceMs(5);
  EXPECT_EQ(transport.Tick(), TICK_NEW_BEAT);  // beat 2 again after the jump
  EXPECT_EQ(transport.m_Position, 869);
}

TEST_F(TransportTest, ALoopEndAtOrBeforeItsStartDoesNotLoop) {
  // Covers an empty region and a reversed one. Playing from 100 to 2100 crosses both ends, so a
  // loop that was active would show up as a jump.
  for (int end : {864, 500}) {
    transport.SetLoop(864, end);
    transport.SetLoopMode(true);
    transport.Locate(100);
    transport.Play();
    EXPECT_EQ(transport.m_Position, 100);
    for (int code : RunMs(2000)) EXPECT_NE(code, TICK_LOOP_JUMP);
    EXPECT_EQ(transport.m_Position, 2100);
    transport.Stop();
  }
}

TEST_F(TransportTest, PauseResumesFromThePausedPosition) {
  transport.Play();
  RunMs(300);
  transport.Pause();
  EXPECT_EQ(transport.GetState(), TRANSPORT_PAUSED);
  RunMs(500);
  EXPECT_EQ(transport.m_Position, 300);
  // Pause is a toggle: the second call resumes. The 500 ms spent paused must not be added, so 10
  // ms later the position is 310, not 810.
  transport.Pause();
  RunMs(10);
  EXPECT_EQ(transport.m_Position, 310);
  transport.GoToEnd();
  EXPECT_EQ(transport.m_Position, transport.m_SongEnd);
  EXPECT_EQ(transport.GetState(), TRANSPORT_STOPPED);
}

TEST_F(TransportTest, RewindAndForwardScrubByStepsUntilTheEnds) {
  transport.Locate(120);
  transport.StartRewind();
  std::vector<int> codes = RunMs(100);
  // The code comes once, because reaching the start also stops the transport and the remaining
  // ticks report nothing.
  EXPECT_EQ(codes, std::vector<int>{TICK_REWOUND_TO_START});
  EXPECT_EQ(transport.m_Position, 0);
  EXPECT_EQ(transport.GetState(), TRANSPORT_STOPPED);

  transport.SetSongEnd(270);
  transport.Locate(10);
  transport.StartForward();
  AdvanceMs(11);
  transport.Tick();
  // Scrubbing lands on step boundaries: from 10 the position goes to 54, not to 64 or to 10 plus
  // the elapsed time.
  EXPECT_EQ(transport.m_Position, 54);
  codes = RunMs(100);
  EXPECT_EQ(codes, std::vector<int>{TICK_FORWARDED_TO_END});
  EXPECT_EQ(transport.m_Position, 270);
}

TEST_F(TransportTest, PositionTexts) {
  struct Case {
    int beats, position;
    const char* text;
  };
  // Bars count from 1, beats and steps from 0. 1782 ticks are 33 steps, or 4 beats and 1 step: in
  // 4/4 that is bar 2, beat 0, step 1, and in 3/4 bar 2, beat 1, step 1. Ticks short of a whole
  // step are dropped, as with 53.
  const Case cases[] = {{4, 0, "1.0.00"}, {4, 1782, "2.0.01"}, {3, 1782, "2.1.01"}, {4, 53, "1.0.00"},
                        {4, 432 * 3 + 54 * 7, "1.3.07"}};
  for (const Case& c : cases) {
    transport.SetBeatsPerBar(c.beats);
    transport.Locate(c.position);
    EXPECT_STREQ(transport.GetPositionText(), c.text) << c.position;
  }
}

TEST_F(TransportTest, RulerClockFlags) {
  transport.SetGrid(3);  // 8 steps
  // A bar start gives 2 and any other beat start gives 1, not both; a position on a grid line adds
  // 128.
  EXPECT_EQ(transport.SetClock(0), 2 + 128);
  EXPECT_EQ(transport.SetClock(54), 0);
  EXPECT_EQ(transport.SetClock(432), 1 + 128);
  std::vector<int> flags;
  transport.SetClock(54 * 30);
  // StepClock advances first and then reports, so these are steps 31, 32 and 33, and step 32
  // begins the second bar.
  for (int i = 0; i < 3; ++i) flags.push_back(transport.StepClock());
  EXPECT_EQ(flags, (std::vector<int>{0, 2 + 128, 0}));
  // The bar is counted from 0 here, unlike in the position text.
  EXPECT_EQ(transport.m_Bar, 1);
}

TEST_F(TransportTest, Snap) {
  transport.SetGrid(4);  // 216 ticks
  struct Case {
    int ticks, mode, result;
  };
  const Case cases[] = {{500, SNAP_NEAREST, 432}, {500, SNAP_DOWN, 432}, {500, SNAP_UP, 648},
                        {540, SNAP_NEAREST, 648}, {432, SNAP_UP, 432},   {500, 7, 500}};
  for (const Case& c : cases) EXPECT_EQ(transport.Snap(c.ticks, c.mode), c.result) << c.ticks << "/" << c.mode;
  transport.SetGrid(0);
  EXPECT_EQ(transport.Snap(500, SNAP_DOWN), 500);
}

TEST_F(TransportTest, HitMarker) {
  // 3 pixels per step, 54 ticks per step: 18 ticks per pixel.
  transport.SetSongEnd(1800);  // x 100 after rounding to a step (1782 ticks = x 99)
  transport.SetLoop(1782, 3600);  // loop start on the song end, loop end at x 200
  struct Case {
    int x, marker;
  };
  // The loop markers are caught inside the region only: 106 is 7 pixels right of the start and 193
  // is 7 left of the end, while 201 misses. The song end is caught to its left, down to 96. At 99,
  // where both markers stand, the loop start wins.
  const Case cases[] = {{99, MARKER_LOOP_START}, {106, MARKER_LOOP_START}, {97, MARKER_SONG_END},
                        {96, MARKER_SONG_END},   {95, MARKER_NONE},        {200, MARKER_LOOP_END},
                        {193, MARKER_LOOP_END},  {201, MARKER_NONE},       {150, MARKER_NONE}};
  for (const Case& c : cases) EXPECT_EQ(transport.HitMarker(c.x), c.marker) << c.x;
  transport.SetLoop(0, 0);  // no region: only the song end
  EXPECT_EQ(transport.HitMarker(99), MARKER_SONG_END);
}

TEST_F(TransportTest, TickPixelConversionsAndView) {
  transport.SetViewStart(540);
  EXPECT_EQ(transport.TicksToX(1080), 30);
  EXPECT_EQ(transport.TicksToX(0), -30);
  EXPECT_EQ(transport.XToTicks(30), 1080);
  EXPECT_EQ(transport.PixelsToTicks(-10), -180);
  // 167 pixels of 18 ticks each make 3006 visible ticks.
  EXPECT_EQ(transport.m_VisibleTicks, 167 * 54 / 3);
  EXPECT_EQ(transport.TicksToGridUnits(1000), 2);  // 432-tick units
  transport.Locate(540 + 18 * 10);
  int x = -1;
  EXPECT_TRUE(transport.GetPlayheadX(&x));
  EXPECT_EQ(x, 10);
  transport.Locate(100);
  EXPECT_FALSE(transport.GetPlayheadX(&x));

  transport.m_Follow = true;
  transport.Locate(540 + 4000);  // past the right edge: the view follows, the playhead on its last column
  // 4540 - 3006 + 1 = 1535 puts the playhead 3005 ticks into the view, which is column 166.
  // Without the + 1 it would be 3006 ticks in, at column 167 and out of view.
  EXPECT_EQ(transport.m_ViewStart, 4540 - transport.m_VisibleTicks + 1);
  EXPECT_TRUE(transport.GetPlayheadX(&x));
  EXPECT_EQ(x, 166);
  // Left of the view there is no such offset: the view start becomes the position itself.
  transport.Locate(200);
  EXPECT_EQ(transport.m_ViewStart, 200);

  transport.SetViewStart(0);
  transport.ScrollLeft();
  EXPECT_EQ(transport.m_ViewStart, 0);
  transport.ScrollRight();
  EXPECT_EQ(transport.m_ViewStart, 432);
  // Only 10 ticks remain before the limit, so a full scroll of 432 has to be cut short there.
  transport.SetViewStart(transport.m_SongEnd - transport.m_VisibleTicks - 10);
  transport.ScrollRight();
  EXPECT_EQ(transport.m_ViewStart, transport.m_SongEnd - transport.m_VisibleTicks);
}

TEST_F(TransportTest, SongEndScrollRange) {
  transport.ApplySongEnd(20736);  // 12 bars
  EXPECT_EQ(transport.m_SongEnd, 20736);
  // The range lets the view run 432 ticks past the song end: 18162 / 54 gives 336 whole steps.
  EXPECT_EQ(transport.ScrollRangeSteps(), (20736 + 432 - 167 * 54 / 3) / 54);
  transport.ApplySongEnd(100);  // shorter than the view: nothing to scroll
  // 100 ticks are cut to one whole step. The range would then be negative (54 + 432 - 3006), so it
  // is held at 0.
  EXPECT_EQ(transport.m_SongEnd, 54);
  EXPECT_EQ(transport.ScrollRangeSteps(), 0);
}
