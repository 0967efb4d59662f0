/*
 * Paints the changing content of the track grid straight from the song, the transport and the
 * engine, keeping nothing between calls, so a scroll or edit shows at the next draw. Each row
 * stands for the view's first track plus the row number. GridX puts blocks, note marks and the
 * selection on one time scale, and each is cut or skipped at the grid's edges. Within a row the
 * order of calls is the stacking order: blocks, then note marks, then the name over both.
 */
#include "screens/TrackListPainter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "screens/GridHitAreas.h"
#include "screens/StudioView.h"
#include "sequencer/SongSlots.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/UiResources.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kGridEnd = Areas::kTrackRight + 1;  // first column right of the grid
constexpr int kOutlineLeft = 1, kOutlineRight = 228, kOutlineTop = 60, kOutlineBottom = 77;
constexpr int kLevelX = 3, kLevelDy = 16, kLevelLength = 16, kLevelUnit = 512;
constexpr int kNumberColumn = 20;  // the track number is centred in it
constexpr int kBlockTop = 4, kBlockBottom = 15;  // bar blocks, below the row's top
constexpr int kTickTop = 6, kTickLength = 5;     // a note's own mark
constexpr int kNameX = 63;
constexpr int kSelectionOpacity = 64;
constexpr int kPlayheadTop = 59, kPlayheadLength = 228;
}  // namespace

int CTrackListPainter::GridX(int ticks) const { return Areas::kTrackLeft + m_Transport.TicksToX(ticks); }

void CTrackListPainter::DrawRowOutline(CSurface& surface, const CStudioView& view) const {
  const int row = view.m_CursorRow;
  // The cursor row leaves 0..11 when the current channel is scrolled out of view; then no row is
  // outlined.
  if (row < 0 || row >= Areas::kTrackRows) return;
  const int dy = Areas::kTrackRowHeight * row;
  surface.FrameRect(kOutlineLeft, kOutlineTop + dy, kOutlineRight, kOutlineBottom + dy, MakeColour(255, 0, 0));
}

void CTrackListPainter::DrawRows(CSurface& surface, const CStudioView& view) const {
  for (int row = 0; row < Areas::kTrackRows; ++row) {
    const int track = view.m_FirstTrack + row;
    // Track numbers only rise with the row, so after the first invalid one no later row can be
    // valid.
    if (!CTrackSet::ValidTrack(track)) break;
    const int top = Areas::kTrackTop + Areas::kTrackRowHeight * row;
    if (m_Slots.GetInstrumentObject(track)) DrawLevelStrip(surface, track, top);
    DrawTrackNumber(surface, track, top);
    DrawNotes(surface, track, top);
    if (g_Settings.m_DisplayTrackNames.load(std::memory_order_relaxed)) DrawTrackName(surface, track, top);
  }
}

void CTrackListPainter::DrawLevelStrip(CSurface& surface, int track, int top) const {
  // Each 512 of level lights one pixel: 5000 gives 9 lit and 7 black, and 8192 or more fills all
  // 16.
  const int lit = std::min(kLevelLength, g_Engine.GetLevel(track) / kLevelUnit);
  const int y = top + kLevelDy;
  if (lit > 0) Blit(surface, kLevelX, y, lit, 1, GetUiBitmap("SMALLVU"), 0, 0, BLIT_COPY);
  // The unlit rest is painted black, so the strip covers its full length whatever the level.
  if (lit < kLevelLength) surface.HLine(kLevelX + lit, y, kLevelLength - lit, MakeColour(0, 0, 0));
}

void CTrackListPainter::DrawTrackNumber(CSurface& surface, int track, int top) const {
  const CBitmapFont& font = GetUiFont(UiFont::Info);
  char number[12];
  std::snprintf(number, sizeof number, "%02d", track + 1);
  // A number 12 pixels wide starts at x 4, leaving 4 pixels on either side.
  const int x = (kNumberColumn - font.TextWidth(number)) / 2;
  const int y = top + (Areas::kTrackRowHeight - font.Height()) / 2;
  font.DrawText(surface, x, y, number, MakeColour(0, 0, 0), BLIT_STENCIL);
}

// Notes are grouped by the bar they start in: each group gets one block over
// its bar, and each note its own tick. The query reaches one bar beyond each
// edge so that a block begun left of the window still shows.
void CTrackListPainter::DrawNotes(CSurface& surface, int track, int top) const {
  const int64_t bar = m_Transport.BarTicks();
  // The bar length is the divisor for grouping below, so a zero or negative one must stop here.
  if (bar <= 0) return;
  const int64_t viewStart = m_Transport.m_ViewStart;
  const int64_t from = std::max<int64_t>(0, viewStart - bar);
  // The sum is made in 64 bits and capped before the cast, so a view near the end of the int range
  // cannot wrap to a negative tick.
  const int64_t to = std::min<int64_t>(INT32_MAX, viewStart + m_Transport.m_VisibleTicks + bar);
  int first = 0, count = 0;
  if (!m_Song.FindNotesInRange(track, static_cast<int>(from), static_cast<int>(to), false, &first, &count)) return;
  const uint16_t red = MakeColour(255, 0, 0);
  const int end = first + count;
  // Notes of one bar must be adjacent, as they are when sorted by start. With bars of 384 ticks,
  // starts 0, 100 and 400 make two groups: a block over 0..384 with two marks, then one over
  // 384..768 with one. The inner loop moves i on to the next group, and each group holds at least
  // its first note, so the loop always advances.
  for (int i = first; i < end;) {
    const int64_t barIndex = m_Song.Note(track, i)->m_Start / bar;
    int groupEnd = i;
    bool selected = false;
    while (groupEnd < end && m_Song.Note(track, groupEnd)->m_Start / bar == barIndex)
      selected |= (m_Song.Note(track, groupEnd++)->m_Flags & NOTE_SELECTED) != 0;
    // The block goes down before its marks, which its fill would otherwise cover. One selected
    // note colours the whole block.
    DrawBarBlock(surface, static_cast<int>(barIndex * bar), static_cast<int>((barIndex + 1) * bar), top, selected);
    for (; i < groupEnd; ++i) {
      const int x = GridX(static_cast<int>(m_Song.Note(track, i)->m_Start));
      // Notes from the extra bar at either side can fall outside the grid; their block is clipped,
      // but their mark is left out.
      if (x >= Areas::kTrackLeft && x < kGridEnd) surface.VLine(x, top + kTickTop, kTickLength, red);
    }
  }
}

// A block cut by the grid's edges keeps its outline only where it really ends.
void CTrackListPainter::DrawBarBlock(CSurface& surface, int barStart, int barEnd, int top, bool selected) const {
  const int left = GridX(barStart), right = GridX(barEnd);
  const int x0 = std::max(left, Areas::kTrackLeft), x1 = std::min(right, kGridEnd);
  // Nothing is left after clipping when the bar lies wholly outside the grid.
  if (x1 <= x0) return;
  const int y0 = top + kBlockTop, y1 = top + kBlockBottom;
  surface.FillRect(x0, y0, x1, y1, selected ? MakeColour(128, 128, 255) : MakeColour(255, 128, 128));
  const uint16_t black = MakeColour(0, 0, 0);
  surface.HLine(x0, y0, x1 - x0, black);
  // x1 and y1 lie just past the block, so its last row is y1 - 1: offsets 4 and 15 make a block 11
  // rows high.
  surface.HLine(x0, y1 - 1, x1 - x0, black);
  if (left == x0) surface.VLine(x0, y0, y1 - y0, black);
  if (right == x1) surface.VLine(x1 - 1, y0, y1 - y0, black);
}

void CTrackListPainter::DrawTrackName(CSurface& surface, int track, int top) const {
  const char* name = m_Song.TrackName(track);
  if (!name || !name[0]) return;
  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  font.DrawText(surface, kNameX, top + (Areas::kTrackRowHeight - font.Height()) / 2, name, MakeColour(0, 0, 0),
                BLIT_STENCIL);
}

void CTrackListPainter::DrawSelection(CSurface& surface, const CStudioView& view) const {
  const CSelectionBox& box = view.m_Selection;
  if (!box.m_Active) return;
  // The box may have been drawn in either direction, so its ends are put in order before clipping.
  const int x0 = std::max(GridX(std::min(box.m_StartTick, box.m_EndTick)), Areas::kTrackLeft);
  const int x1 = std::min(GridX(std::max(box.m_StartTick, box.m_EndTick)), kGridEnd);
  const int firstRow = std::max(std::min(box.m_Low, box.m_High) - view.m_FirstTrack, 0);
  // Tracks 3 to 6 with first track 4 give rows -1 to 2, clipped to 0 to 2. The last row is
  // included, hence the + 1 in the rectangle's bottom.
  const int lastRow = std::min(std::max(box.m_Low, box.m_High) - view.m_FirstTrack, Areas::kTrackRows - 1);
  if (x1 <= x0 || lastRow < firstRow) return;
  surface.BlendRect(x0, Areas::kTrackTop + Areas::kTrackRowHeight * firstRow, x1,
                    Areas::kTrackTop + Areas::kTrackRowHeight * (lastRow + 1), MakeColour(0, 0, 0),
                    kSelectionOpacity);
}

void CTrackListPainter::DrawPlayhead(CSurface& surface) const {
  int x = 0;
  if (m_Transport.GetPlayheadX(&x))
    surface.VLine(Areas::kTrackLeft + x, kPlayheadTop, kPlayheadLength, MakeColour(255, 0, 0));
}
