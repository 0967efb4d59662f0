/*
 * Turns a press, moves and a release on the controller lane into one drawing stroke or one range
 * selection. Press settles which by the tool and stores it in the drag; Move and Release go by
 * that kind and ignore others. DrawAt reads the lane's parameter and the tool afresh at each
 * point.
 */
#include "app/ControllerLaneGesture.h"

#include <algorithm>

#include "app/GridScrolling.h"
#include "app/StylusDrag.h"
#include "app/Studio.h"
#include "platform/ProgramGlobals.h"
#include "screens/GridHitAreas.h"
#include "sequencer/SongEditor.h"
#include "sequencer/Transport.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kMoveTool = 0, kEraserTool = 2;
}  // namespace

void CControllerLaneGesture::Press(int x, int y, CStylusDrag& drag) {
  int value = 0, tick = 0;
  if (!Areas::Lane(x, y, true, g_Transport, &value, &tick)) return;
  if (m_Studio.m_EditTool == kMoveTool) {
    drag.m_Kind = DragKind::LaneRange;
    // Both ends start at the press, so a release without a move selects that one tick.
    drag.m_StartTick = drag.m_CurrentTick = tick;
    return;
  }
  drag.m_Kind = DragKind::LaneDraw;
  // Opened before the first point, so that the press and its moves fall in the stroke that Release
  // ends.
  m_Studio.m_SongEditor.BeginStroke();
  DrawAt(x, y);
}

void CControllerLaneGesture::DrawAt(int x, int y) {
  int value = 0, tick = 0;
  Areas::Lane(x, y, true, g_Transport, &value, &tick);
  CSongEditor& editor = m_Studio.m_SongEditor;
  const int track = g_CurrentChannel;
  const int param = m_Studio.m_LaneParam, target = m_Studio.m_LaneSource;
  // In the velocity lane the eraser sets velocities just as the pen does.
  if (param == LANE_VELOCITY) editor.SetVelocityAt(track, value, tick);
  else if (m_Studio.m_EditTool == kEraserTool) editor.EraseControllerAt(track, param, target, tick);
  else editor.SetControllerAt(track, param, target, tick, value);
}

void CControllerLaneGesture::Move(int x, int y, CStylusDrag& drag) {
  if (drag.m_Kind == DragKind::LaneDraw) {
    DrawAt(x, y);
  } else if (drag.m_Kind == DragKind::LaneRange) {
    int value = 0;
    Areas::Lane(x, y, true, g_Transport, &value, &drag.m_CurrentTick);
  } else {
    return;
  }
  CGridScrolling::FollowStylus(x, Areas::kLaneLeft);
}

void CControllerLaneGesture::Release(CStylusDrag& drag) {
  CSongEditor& editor = m_Studio.m_SongEditor;
  if (drag.m_Kind == DragKind::LaneDraw) {
    editor.EndStroke();
  } else if (drag.m_Kind == DragKind::LaneRange) {
    // A drag to the left ends before its start: from tick 480 back to 240 selects 240 to 480.
    editor.SelectControllers(g_CurrentChannel, std::min(drag.m_StartTick, drag.m_CurrentTick),
                             std::max(drag.m_StartTick, drag.m_CurrentTick), m_Studio.m_LaneParam,
                             m_Studio.m_LaneSource);
  }
}
