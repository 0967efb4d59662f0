/*
 * Moves the song view one step at a time while a drag lies outside the grid.
 */
#include "app/GridScrolling.h"

#include <algorithm>

#include "sequencer/Transport.h"

void CGridScrolling::FollowStylus(int x, int leftEdge) {
  const int step = g_Transport.m_TicksPerStep;
  const int viewStart = g_Transport.m_ViewStart;
  if (x < leftEdge) {
    g_Transport.SetViewStart(std::max(0, viewStart - step));
  } else if (x > kRightEdge) {
    const int last = g_Transport.ScrollRangeSteps() * step;
    // A view already at or beyond the limit stays put.
    if (viewStart < last) g_Transport.SetViewStart(std::min(last, viewStart + step));
  }
}
