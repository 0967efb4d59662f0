/*
 * Converts stylus points to pitches, ticks, lane values and tracks. The grid and lane conversions
 * first pass through Within, which rejects or clamps the point, and write their outputs only once
 * it has accepted; the time always comes from CTransport, measured from the area's left edge.
 */
#include "screens/GridHitAreas.h"

#include <algorithm>

#include "sequencer/Transport.h"

namespace {
// Moves the point into the area, or says whether it lies inside.
bool Within(int* x, int* y, int left, int top, int right, int bottom, bool clamp) {
  // Both edges count as inside, in either mode.
  if (clamp) {
    *x = std::clamp(*x, left, right);
    *y = std::clamp(*y, top, bottom);
    return true;
  }
  return *x >= left && *x <= right && *y >= top && *y <= bottom;
}
}  // namespace

bool CGridHitAreas::NoteGrid(int x, int y, bool clamp, double topPitch, const CTransport& transport, int* pitch,
                             int* tick) {
  if (!Within(&x, &y, kNoteLeft, kNoteTop, kNoteRight, kNoteBottom, clamp)) return false;
  int row = (y - kNoteTop) / kNoteRowHeight;
  // Rows count down the screen but pitch rises upwards, so topPitch belongs to the bottom row:
  // with topPitch 48, y 59 is row 0 and gives 48 + 23 = 71.
  int above = std::clamp(kNoteRows - 1 - row, 0, kNoteRows - 1);
  *pitch = static_cast<int>(topPitch + above + 0.5);
  *tick = transport.XToTicks(x - kNoteLeft);
  return true;
}

int CGridHitAreas::KeyboardPitch(int y, double topPitch) {
  if (y < kKeyboardTop || y > kKeyboardBottom) return -1;
  return static_cast<int>(kNoteRows - 1 - (y - kNoteTop) / kNoteRowHeight + topPitch + 0.5);
}

int CGridHitAreas::LaneValue(int height) {
  // Multiplies before dividing to keep precision in integers: height 20 gives 1280 / 39 = 32.
  return std::clamp(height, 0, kLaneHeight) * kLaneMaxValue / kLaneHeight;
}

bool CGridHitAreas::Lane(int x, int y, bool clamp, const CTransport& transport, int* value, int* tick) {
  // The area is taller than the value range: y 227 to 238 all give 64, and y 277 to 287 all give
  // 0.
  if (!Within(&x, &y, kLaneLeft, kLaneTop, kLaneRight, kLaneBottom, clamp)) return false;
  *value = LaneValue(kLaneBase - y);
  *tick = transport.XToTicks(x - kLaneLeft);
  return true;
}

bool CGridHitAreas::TrackGrid(int x, int y, bool clamp, int firstTrack, const CTransport& transport, int* track,
                              int* tick) {
  if (!Within(&x, &y, kTrackLeft, kTrackTop, kTrackRight, kTrackBottom, clamp)) return false;
  *track = (y - kTrackTop) / kTrackRowHeight + firstTrack;
  *tick = transport.XToTicks(x - kTrackLeft);
  return true;
}
