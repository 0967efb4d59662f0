/*
 * Paints the keyboard, the notes and the lane below them from the song and the transport's current
 * view. Times become x through TicksToX and pitches become rows through RowOf, so notes and the
 * selection box line up with the keys as long as they get the same top pitch. Notes and velocity
 * bars share one lookup, VisibleNotes, while controller points are searched by step. Each method
 * paints straight onto the surface, so the caller's order decides what covers what.
 */
#include "screens/PianoRollPainter.h"

#include <algorithm>
#include <cmath>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "screens/GridHitAreas.h"
#include "screens/StudioView.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/UiResources.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kGridEnd = Areas::kNoteRight + 1;  // first column right of the grid
constexpr int kKeysPerOctave = 12;
constexpr int kNoteX = 23;               // a note at tick position p starts at kNoteX + p
constexpr int kNoteTop = 61, kNoteBottom = 66;  // a note's bar within its row (row 0)
constexpr int kHandleWidth = 5;          // the move tool's box after a selected note
constexpr int kMoveTool = 0;
constexpr int kLaneNameX = 23, kLaneNameY = 227;
constexpr int kSelectionOpacity = 64;
constexpr int kPlayheadTop = 60, kPlayheadLength = 239;

int TopPitchRow(double topPitch) { return static_cast<int>(std::floor(topPitch + 0.5)); }
}  // namespace

// topPitch is the pitch of the bottom row, and rows count downward. With 24 rows and a topPitch of
// 48, pitch 48 gives row 23, pitch 71 gives row 0 and pitch 72 gives -1, which the callers have to
// skip or clamp.
int CPianoRollPainter::RowOf(int pitch, double topPitch) {
  return Areas::kNoteRows - 1 - (pitch - TopPitchRow(topPitch));
}

int CPianoRollPainter::NoteX(int ticks) const { return kNoteX + m_Transport.TicksToX(ticks); }

// "PIANOROLL2" holds one octave, B at the top, each key a full-width row of 7
// pixels; the rows are copied key by key from the highest pitch shown down.
void CPianoRollPainter::DrawKeyboard(CSurface& surface, double topPitch) const {
  const CSurface& keys = GetUiBitmap("PIANOROLL2");
  const int highest = TopPitchRow(topPitch) + Areas::kNoteRows - 1;
  for (int row = 0; row < Areas::kNoteRows; ++row) {
    const int pitch = highest - row;
    // The second remainder keeps negative pitches within 0..11: -1 % 12 is -1 in C++, and adding
    // 12 makes it 11.
    const int key = ((pitch % kKeysPerOctave) + kKeysPerOctave) % kKeysPerOctave;
    // Key 11 is read from the top of the bitmap and key 0 from eleven rows further down.
    const int source = (kKeysPerOctave - 1 - key) * Areas::kNoteRowHeight;
    Blit(surface, 0, Areas::kNoteTop + row * Areas::kNoteRowHeight, keys.m_Width, Areas::kNoteRowHeight, keys, 0,
         source, BLIT_COPY);
  }
}

bool CPianoRollPainter::VisibleNotes(int track, int* first, int* count) const {
  const int viewStart = m_Transport.m_ViewStart;
  // The sum is made in 64 bits because the start plus the visible ticks can pass the int range; it
  // is capped at INT32_MAX before being narrowed again.
  const int64_t viewEnd = static_cast<int64_t>(viewStart) + m_Transport.m_VisibleTicks + 1;
  return m_Song.FindNotesInRange(track, std::max(0, viewStart), static_cast<int>(std::min<int64_t>(viewEnd, INT32_MAX)),
                                 false, first, count);
}

void CPianoRollPainter::DrawNotes(CSurface& surface, int track, const CStudioView& view) const {
  int first = 0, count = 0;
  if (!VisibleNotes(track, &first, &count)) return;
  const uint16_t red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255), black = MakeColour(0, 0, 0);
  for (int i = first; i < first + count; ++i) {
    const NoteRecord* note = m_Song.Note(track, i);
    const bool selected = (note->m_Flags & NOTE_SELECTED) != 0;
    // A selection being dragged shows where the release will put it.
    const bool resizing = (note->m_Flags & NOTE_RESIZING) != 0;
    // m_DragPitch is in pixels, positive downward, and the division drops part rows: with 7-pixel
    // rows a drag of 13 moves the note one row. A resize leaves the row alone.
    const int row = RowOf(note->m_Pitch, view.m_TopPitch) + (resizing ? 0 : note->m_DragPitch / Areas::kNoteRowHeight);
    if (row < 0 || row >= Areas::kNoteRows) continue;
    const int start = m_Transport.TicksToX(static_cast<int>(note->m_Start)) + (resizing ? 0 : note->m_DragTime);
    // The drag time is added to the end in both cases, so a move shifts start and end together
    // while a resize shifts the end alone.
    const int end = m_Transport.TicksToX(static_cast<int>(note->m_Start + note->m_Length)) + note->m_DragTime;
    const int y0 = kNoteTop + Areas::kNoteRowHeight * row, y1 = kNoteBottom + Areas::kNoteRowHeight * row;
    // The bar's right edge is one pixel short of the end tick's x, where a following note would
    // start. For a note outside the grid the clipping leaves x1 at or below x0, and nothing is
    // filled.
    const int x0 = std::max(kNoteX + start, Areas::kNoteLeft), x1 = std::min(kNoteX - 1 + end, kGridEnd);
    if (x1 > x0) surface.FillRect(x0, y0, x1, y1, selected ? blue : red);
    if (selected && view.m_EditTool == kMoveTool) {
      const int h0 = std::max(kNoteX + end, Areas::kNoteLeft), h1 = std::min(kNoteX + end + kHandleWidth, kGridEnd);
      if (h1 > h0) surface.FillRect(h0, y0, h1, y1, black);
    }
  }
}

void CPianoRollPainter::DrawLane(CSurface& surface, int track, const CStudioView& view, const char* laneName) const {
  if (view.m_LaneParam == LANE_VELOCITY) DrawVelocities(surface, track);
  else DrawControllers(surface, track, view.m_LaneParam, view.m_LaneSource);
  // The name is drawn after the bars so that they cannot cover it; a null name is skipped.
  if (laneName)
    GetUiFont(UiFont::Small2).DrawText(surface, kLaneNameX, kLaneNameY, laneName, MakeColour(255, 255, 255),
                                       BLIT_STENCIL);
}

// A value stands on the lane's base, one grid unit wide; values above the
// lane's top are cut at it.
void CPianoRollPainter::DrawLaneBar(CSurface& surface, int ticks, int value, uint16_t colour) const {
  // Values of 0 and 1 still get one pixel, so a point at the bottom of the range stays visible.
  const int height = value < 2 ? 1 : std::min(Areas::kLaneHeight, value * Areas::kLaneHeight / Areas::kLaneMaxValue);
  const int x = NoteX(ticks);
  // A grid unit narrower than one pixel truncates to 0, hence the minimum of 1.
  const int width = std::max(1, static_cast<int>(m_Transport.m_GridPixels));
  const int x0 = std::max(x, Areas::kNoteLeft), x1 = std::min(x + width, kGridEnd);
  if (x1 > x0) surface.FillRect(x0, Areas::kLaneBase - height, x1, Areas::kLaneBase, colour);
}

void CPianoRollPainter::DrawVelocities(CSurface& surface, int track) const {
  int first = 0, count = 0;
  if (!VisibleNotes(track, &first, &count)) return;
  const uint16_t red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255);
  for (int i = first; i < first + count; ++i) {
    const NoteRecord* note = m_Song.Note(track, i);
    DrawLaneBar(surface, static_cast<int>(note->m_Start), note->m_Velocity,
                (note->m_Flags & NOTE_SELECTED) ? blue : red);
  }
}

void CPianoRollPainter::DrawControllers(CSurface& surface, int track, int param, int target) const {
  const int ticksPerStep = m_Transport.m_TicksPerStep;
  // The step length divides the view limits below, so zero must not get past here.
  if (ticksPerStep <= 0) return;
  // Points up to one grid unit left of the window still reach into it.
  const int viewStart = std::max(0, static_cast<int>(m_Transport.m_ViewStart));
  const int fromStep = std::max(0, viewStart / ticksPerStep - m_Transport.m_GridSteps);
  // toStep is exclusive. With 24 ticks per step, a view from tick 960 showing 480 ticks and 4 grid
  // steps, fromStep is 40 - 4 = 36 and toStep is 60 + 1 = 61.
  const int toStep = (viewStart + m_Transport.m_VisibleTicks) / ticksPerStep + 1;
  int first = 0, count = 0;
  if (!m_Song.FindControllersInRange(track, fromStep, toStep, &first, &count)) return;
  const uint16_t green = MakeColour(0, 255, 0), darkGreen = MakeColour(0, 128, 0);
  for (int i = first; i < first + count; ++i) {
    const ControllerRecord* point = m_Song.Controller(track, i);
    // Stopping here relies on the points being in ascending position order.
    if (point->m_Position >= toStep) break;
    if (point->m_Param != param || point->m_Target != target) continue;
    DrawLaneBar(surface, point->m_Position * ticksPerStep, point->m_Value,
                (point->m_CtlFlags & CONTROLLER_SELECTED) ? darkGreen : green);
  }
}

void CPianoRollPainter::DrawSelection(CSurface& surface, const CStudioView& view) const {
  const CSelectionBox& box = view.m_Selection;
  if (!box.m_Active) return;
  // The box may have been dragged in any direction, so its corners are sorted before use.
  const int x0 = std::max(Areas::kNoteLeft + m_Transport.TicksToX(std::min(box.m_StartTick, box.m_EndTick)),
                          Areas::kNoteLeft);
  const int x1 =
      std::min(Areas::kNoteLeft + m_Transport.TicksToX(std::max(box.m_StartTick, box.m_EndTick)), kGridEnd);
  // The higher pitch has the smaller row number, so it gives the top edge. A box wholly above or
  // below the grid ends up with bottom < top after clamping and is dropped.
  const int top = std::max(RowOf(std::max(box.m_Low, box.m_High), view.m_TopPitch), 0);
  const int bottom = std::min(RowOf(std::min(box.m_Low, box.m_High), view.m_TopPitch), Areas::kNoteRows - 1);
  if (x1 <= x0 || bottom < top) return;
  surface.BlendRect(x0, Areas::kNoteTop + Areas::kNoteRowHeight * top, x1,
                    Areas::kNoteTop + Areas::kNoteRowHeight * (bottom + 1), MakeColour(0, 0, 0), kSelectionOpacity);
}

void CPianoRollPainter::DrawPlayhead(CSurface& surface) const {
  int x = 0;
  // A false return means there is no line to draw, and x is then not used.
  if (m_Transport.GetPlayheadX(&x))
    surface.VLine(Areas::kNoteLeft + x, kPlayheadTop, kPlayheadLength, MakeColour(255, 0, 0));
}
