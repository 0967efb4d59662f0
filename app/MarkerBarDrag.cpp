/*
 * Turns stylus positions on the ruler into snapped ticks and applies them to g_Transport at once;
 * Press records in CStylusDrag which kind of drag began, and Move acts on that kind.
 */
#include "app/MarkerBarDrag.h"

#include <algorithm>

#include "app/StylusDrag.h"
#include "sequencer/Transport.h"

int CMarkerBarDrag::TickUnder(int x, int rulerX) {
  return std::max(0, g_Transport.Snap(g_Transport.XToTicks(x - rulerX), SNAP_NEAREST));
}

void CMarkerBarDrag::Press(int x, int rulerX, CStylusDrag& drag) {
  drag.Reset();
  // A zero from HitMarker means no marker was hit.
  if (int marker = g_Transport.HitMarker(x - rulerX)) {
    drag.m_Kind = DragKind::Marker;
    drag.m_Marker = marker;
    return;
  }
  const int tick = TickUnder(x, rulerX);
  g_Transport.JumpTo(tick);
  drag.m_Kind = DragKind::Scrub;
  drag.m_StartTick = drag.m_CurrentTick = tick;
}

void CMarkerBarDrag::Move(int x, int rulerX, CStylusDrag& drag) {
  const int tick = TickUnder(x, rulerX);
  drag.m_CurrentTick = tick;
  if (drag.m_Kind == DragKind::Scrub) {
    // Dragging left works too: from tick 96 to 48 the loop is 48 to 96.
    g_Transport.SetLoop(std::min(drag.m_StartTick, tick), std::max(drag.m_StartTick, tick));
  } else if (drag.m_Kind == DragKind::Marker) {
    // Moving the song end also moves the end of the position scroll bar.
    if (drag.m_Marker == MARKER_SONG_END) g_Transport.ApplySongEnd(tick);
    else g_Transport.SetMarker(drag.m_Marker, tick);
  }
}
