/*
 * Routes stylus presses on the track screen by testing its areas in turn, where the first hit
 * wins. Only a marker bar press is handed the drag record here, and later moves act on marker bar
 * drags alone.
 */
#include "app/TrackScreenInput.h"

#include "app/GridScrolling.h"
#include "app/MarkerBarDrag.h"
#include "app/StylusDrag.h"
#include "app/Studio.h"
#include "screens/GridHitAreas.h"
#include "screens/TrackScreen.h"
#include "sequencer/Transport.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kNameColumnTop = 61;  // the column takes presses below it
constexpr int kMarkerLeft = 62, kMarkerRight = 227, kMarkerTop = 45, kMarkerBottom = 59;
}  // namespace

bool CTrackScreenInput::StylusDown(int x, int y, CStylusDrag& drag) {
  int track = 0, tick = 0;
  // A grid press is only claimed here; the drag record stays as it was.
  if (Areas::TrackGrid(x, y, false, m_Studio.m_FirstTrack, g_Transport, &track, &tick)) return true;
  if (x < CGridScrolling::kRightEdge && y > kNameColumnTop) {
    // The rows' own rule, so a press on a row's top line picks that row.
    const int row = (y - Areas::kTrackTop) / Areas::kTrackRowHeight;
    // A press below the last row is still claimed but leaves the channel view alone.
    if (row < Areas::kTrackRows) m_Studio.SetChannelView(m_Studio.m_FirstTrack, row);
    return true;
  }
  if (x >= kMarkerLeft && x <= kMarkerRight && y >= kMarkerTop && y <= kMarkerBottom) {
    CMarkerBarDrag::Press(x, CTrackScreen::kRulerX, drag);
    return true;
  }
  return false;
}

void CTrackScreenInput::StylusMove(int x, int y, CStylusDrag& drag) {
  (void)y;
  // Grid drags also arrive with other kinds and must not reach the marker bar.
  if (drag.m_Kind != DragKind::Scrub && drag.m_Kind != DragKind::Marker) return;
  CGridScrolling::FollowStylus(x, Areas::kTrackLeft);
  CMarkerBarDrag::Move(x, CTrackScreen::kRulerX, drag);
}

void CTrackScreenInput::StylusUp(CStylusDrag& drag) { drag.Reset(); }
