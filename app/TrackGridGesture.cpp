/*
 * Turns a stylus drag on the track grid into selections and moves in the song editor. Press picks
 * the drag kind, and Move and Release branch on it, so drags of other kinds pass through
 * untouched. A rubber band keeps its two corners in the studio's selection box, unsorted, until
 * Release sorts them and selects.
 */
#include "app/TrackGridGesture.h"

#include <algorithm>

#include "app/GridScrolling.h"
#include "app/StylusDrag.h"
#include "app/Studio.h"
#include "platform/InputMessages.h"
#include "platform/Window.h"
#include "screens/GridHitAreas.h"
#include "sequencer/SongEditor.h"
#include "sequencer/Transport.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kAnyPitch = 255;

// The start of the grid unit a tick lies in (a bar without a grid).
int CellStart(int tick) {
  // With a unit of 120, tick 250 gives 250 / 120 = 2, so 240; negative ticks count as 0. The lower
  // limit of 1 prevents a division by zero.
  const int unit = std::max(1, g_Transport.GridUnitTicks());
  return std::max(0, tick) / unit * unit;
}
}  // namespace

int CTrackGridGesture::SelectCells(int firstTrack, int lastTrack, int fromTick, int toTick) {
  CSongEditor& editor = m_Studio.m_SongEditor;
  int selected = 0;
  for (int track = firstTrack; track <= lastTrack; ++track) {
    selected += editor.SelectNotes(track, fromTick, toTick, 0, kAnyPitch);
    // Point positions are taken with both ends included.
    selected += editor.SelectControllers(track, fromTick, toTick - 1, 0, 0);
  }
  return selected;
}

void CTrackGridGesture::Press(int x, int y, CStylusDrag& drag) {
  int track = 0, tick = 0;
  if (!Areas::TrackGrid(x, y, false, m_Studio.m_FirstTrack, g_Transport, &track, &tick)) return;
  const int cell = CellStart(tick);
  // The selecting doubles as the hit test: a sum of zero means an empty cell. Nothing is
  // deselected on this path.
  if (SelectCells(track, track, cell, cell + g_Transport.GridUnitTicks()) > 0) {
    m_Studio.m_SongEditor.m_DragActive = true;
    drag.m_Kind = DragKind::MoveNotes;
    drag.m_OriginX = x;
    drag.m_OriginY = y;
    return;
  }
  if (!IsKeyDown(VK_SHIFT)) m_Studio.m_SongEditor.DeselectAll();
  drag.m_Kind = DragKind::RubberBand;
  CSelectionBox& box = m_Studio.m_Selection;
  box.m_Active = true;
  // Both corners start at the press, so a release without a move still covers one whole cell.
  box.m_StartTick = box.m_EndTick = tick;
  box.m_Low = box.m_High = track;
}

void CTrackGridGesture::Move(int x, int y, CStylusDrag& drag) {
  if (drag.m_Kind == DragKind::RubberBand) {
    int track = 0, tick = 0;
    Areas::TrackGrid(x, y, true, m_Studio.m_FirstTrack, g_Transport, &track, &tick);
    m_Studio.m_Selection.m_EndTick = tick;
    m_Studio.m_Selection.m_High = track;
  } else if (drag.m_Kind == DragKind::MoveNotes) {
    // Offsets run from the press point, not from the previous move, so they don't accumulate.
    m_Studio.m_SongEditor.SetDragOffsets(EditScope{0, false}, x - drag.m_OriginX, y - drag.m_OriginY,
                                         kTrackRowPixels);
  } else {
    return;
  }
  CGridScrolling::FollowStylus(x, Areas::kTrackLeft);
}

void CTrackGridGesture::Release(CStylusDrag& drag) {
  if (drag.m_Kind == DragKind::MoveNotes) {
    m_Studio.m_SongEditor.MoveSelectionAcrossTracks();
  } else if (drag.m_Kind == DragKind::RubberBand) {
    // Widened to whole grid units: from the unit of the earlier corner to
    // the end of the unit of the later one.
    CSelectionBox& box = m_Studio.m_Selection;
    const int from = CellStart(std::min(box.m_StartTick, box.m_EndTick));
    // Dragging from tick 250 back to 130 with a unit of 120 gives 120 to 360.
    const int to = CellStart(std::max(box.m_StartTick, box.m_EndTick)) + g_Transport.GridUnitTicks();
    SelectCells(std::min(box.m_Low, box.m_High), std::max(box.m_Low, box.m_High), from, to);
    box.m_Active = false;
  }
}
