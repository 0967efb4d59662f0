// Stylus points to what lies under them on the grids, the keyboard strip and
// the controller lane, with and without clamping.
#include <gtest/gtest.h>

#include "screens/GridHitAreas.h"
#include "sequencer/Transport.h"

namespace {
// 140 BPM at zoom 3: 18 ticks a pixel; the view starts on beat 1.
void StartAtBeatOne(CTransport& transport) {
  transport.ApplyStartupDefaults();
  transport.SetView(206, 16);
  transport.SetViewStart(432);
}
}  // namespace

TEST(GridHitAreas, NoteGridRowsAreSevenPixelsFromTheTopPitchDown) {
  CTransport transport;
  StartAtBeatOne(transport);
  struct Case {
    int x, y;
    bool clamp, hit;
    int pitch, tick;
  };
  const Case cases[] = {
      {22, 59, false, true, 36 + 23, 432},        // top row: the highest pitch shown
      {22, 65, false, true, 36 + 23, 432},        // still row 0
      {32, 66, false, true, 36 + 22, 432 + 180},  // row 1
      {227, 226, false, true, 36, 432 + 205 * 18},
      {21, 100, false, false, 0, 0},
      {100, 227, false, false, 0, 0},
      {10, 300, true, true, 36, 432},  // clamped into the bottom-left corner
      {300, 0, true, true, 59, 432 + 205 * 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    int pitch = -1, tick = -1;
    EXPECT_EQ(CGridHitAreas::NoteGrid(c.x, c.y, c.clamp, 36.0, transport, &pitch, &tick), c.hit);
    if (!c.hit) continue;
    EXPECT_EQ(pitch, c.pitch);
    EXPECT_EQ(tick, c.tick);
  }
}

TEST(GridHitAreas, KeyboardLaneAndTrackGrid) {
  CTransport transport;
  StartAtBeatOne(transport);
  // The keyboard shows the rows' pitches; outside its rows, -1.
  EXPECT_EQ(CGridHitAreas::KeyboardPitch(60, 48.0), 71);
  EXPECT_EQ(CGridHitAreas::KeyboardPitch(59 + 10 * 7 + 3, 48.0), 61);
  EXPECT_EQ(CGridHitAreas::KeyboardPitch(226, 48.0), 48);
  EXPECT_EQ(CGridHitAreas::KeyboardPitch(59, 48.0), -1);
  EXPECT_EQ(CGridHitAreas::KeyboardPitch(227, 48.0), -1);

  // Lane values 0..64 over 39 pixels standing on y 277.
  struct LaneCase {
    int y, value;
  };
  const LaneCase lane[] = {{227, 64}, {238, 64}, {258, 31}, {276, 1}, {277, 0}, {287, 0}};
  for (const LaneCase& c : lane) {
    int value = -1, tick = -1;
    EXPECT_TRUE(CGridHitAreas::Lane(50, c.y, false, transport, &value, &tick)) << c.y;
    EXPECT_EQ(value, c.value) << c.y;
    EXPECT_EQ(tick, 432 + 28 * 18);
  }
  int value = 0, tick = 0;
  EXPECT_FALSE(CGridHitAreas::Lane(50, 226, false, transport, &value, &tick));
  EXPECT_TRUE(CGridHitAreas::Lane(50, 226, true, transport, &value, &tick));
  EXPECT_EQ(value, 64);

  // Track grid rows of 19 pixels from the first visible track.
  int track = -1;
  EXPECT_TRUE(CGridHitAreas::TrackGrid(61, 59, false, 4, transport, &track, &tick));
  EXPECT_EQ(track, 4);
  EXPECT_EQ(tick, 432);
  EXPECT_TRUE(CGridHitAreas::TrackGrid(100, 286, false, 4, transport, &track, &tick));
  EXPECT_EQ(track, 15);
  EXPECT_FALSE(CGridHitAreas::TrackGrid(60, 100, false, 0, transport, &track, &tick));
  EXPECT_FALSE(CGridHitAreas::TrackGrid(100, 287, false, 0, transport, &track, &tick));
  EXPECT_TRUE(CGridHitAreas::TrackGrid(100, 400, true, 0, transport, &track, &tick));
  EXPECT_EQ(track, 11);
}
