/*
 * Turns a press, its moves and its release on the note grid into edits by the song editor. Press
 * hit-tests the position and picks the drag kind, Move updates the rubber band or the drag offsets
 * according to that kind, and Release applies the result. CStylusDrag carries the kind and the
 * origin between the calls, while the band itself lives in the studio's m_Selection.
 */
#include "app/NoteGridGesture.h"

#include <algorithm>

#include "app/GridScrolling.h"
#include "app/StylusDrag.h"
#include "app/Studio.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "platform/Window.h"
#include "screens/GridHitAreas.h"
#include "sequencer/SongEditor.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kPenTool = 1, kEraserTool = 2;
constexpr int kMaxTopPitch = 96;  // the pitch bar's top end
constexpr int kOnResizeHandle = 4;
}  // namespace

void CNoteGridGesture::Press(int x, int y, CStylusDrag& drag) {
  int pitch = 0, tick = 0;
  if (!Areas::NoteGrid(x, y, false, m_Studio.m_TopPitch, g_Transport, &pitch, &tick)) return;
  CSongEditor& editor = m_Studio.m_SongEditor;
  const int track = g_CurrentChannel;
  const int tool = m_Studio.m_EditTool;
  // There is no return after adding: the hit test below can find the new note, so the same press
  // can go on to move it.
  if (tool == kPenTool || IsKeyDown(VK_CONTROL)) {
    editor.DeselectAll();
    editor.AddNoteAt(track, pitch, tick, kPenVelocity, 0);
  }
  int hitFlags = 0;
  NoteRecord* note = midi.HitTestNote(track, pitch, tick, g_Transport.PixelsToTicks(kGracePixels), &hitFlags);
  if (!note) return StartRubberBand(pitch, tick, drag);
  // Erasing is complete at the press; no drag is begun.
  if (tool == kEraserTool || IsKeyDown(VK_MENU)) {
    editor.EraseNote(track, note);
    return;
  }
  // A press on an unselected note takes it (alone, unless Shift adds it).
  if (!(note->m_Flags & NOTE_SELECTED)) {
    if (!IsKeyDown(VK_SHIFT)) editor.DeselectAll();
    editor.SelectNote(note);
  }
  editor.SetResizeMode(track, (hitFlags & kOnResizeHandle) != 0);
  editor.m_DragActive = true;
  drag.m_Kind = DragKind::MoveNotes;
  drag.m_OriginX = x;
  drag.m_OriginY = y;
}

void CNoteGridGesture::StartRubberBand(int pitch, int tick, CStylusDrag& drag) {
  if (!IsKeyDown(VK_SHIFT)) m_Studio.m_SongEditor.DeselectAll();
  drag.m_Kind = DragKind::RubberBand;
  CSelectionBox& box = m_Studio.m_Selection;
  box.m_Active = true;
  box.m_StartTick = box.m_EndTick = tick;
  box.m_Low = box.m_High = pitch;
}

void CNoteGridGesture::Move(int x, int y, CStylusDrag& drag) {
  switch (drag.m_Kind) {
    case DragKind::RubberBand: {
      int pitch = 0, tick = 0;
      Areas::NoteGrid(x, y, true, m_Studio.m_TopPitch, g_Transport, &pitch, &tick);
      m_Studio.m_Selection.m_EndTick = tick;
      m_Studio.m_Selection.m_High = pitch;
      break;
    }
    case DragKind::MoveNotes:
      // Offsets are counted from the press point, not from the previous move, so a missed move
      // adds no error: pressed at x 100 and now at 130 gives 30.
      m_Studio.m_SongEditor.SetDragOffsets(EditScope{g_CurrentChannel, true}, x - drag.m_OriginX,
                                           y - drag.m_OriginY, kPitchRowPixels);
      break;
    default: return;
  }
  ScrollAtEdges(x, y);
}

void CNoteGridGesture::ScrollAtEdges(int x, int y) {
  CGridScrolling::FollowStylus(x, Areas::kNoteLeft);
  // Each move beyond the edge shifts the view by one pitch, and the top pitch stays within 0 to
  // 96.
  if (y < Areas::kNoteTop) m_Studio.m_TopPitch = std::min<double>(kMaxTopPitch, m_Studio.m_TopPitch + 1);
  else if (y > Areas::kNoteBottom + 1) m_Studio.m_TopPitch = std::max(0.0, m_Studio.m_TopPitch - 1);
}

void CNoteGridGesture::Release(CStylusDrag& drag) {
  CSongEditor& editor = m_Studio.m_SongEditor;
  const int track = g_CurrentChannel;
  if (drag.m_Kind == DragKind::MoveNotes) {
    editor.ApplyNoteDrag(track);
  } else if (drag.m_Kind == DragKind::RubberBand) {
    CSelectionBox& box = m_Studio.m_Selection;
    // The band may be drawn in either direction, so its corners are ordered first: from pitch 60
    // down to 55 selects 55 to 60.
    editor.SelectNotes(track, std::min(box.m_StartTick, box.m_EndTick), std::max(box.m_StartTick, box.m_EndTick),
                       std::min(box.m_Low, box.m_High), std::max(box.m_Low, box.m_High));
    box.m_Active = false;
  }
}
