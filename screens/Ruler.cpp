/*
 * Paints the bar ruler in layers: loop shade, lines with bar numbers, playhead, then markers, each
 * over the ones before. Positions come from TicksToX, relative to the view's left edge, and are
 * shifted by x0. DrawStepLines moves the transport's ruler clock along with its own step counter,
 * so drawing changes the transport's state.
 */
#include "screens/Ruler.h"

#include <algorithm>
#include <cstdio>

#include "gfx/Bitmap.h"
#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "sequencer/Transport.h"
#include "ui/UiResources.h"

namespace {
constexpr int kLoopShade = 64;  // opacity toward black over the loop region
constexpr int kBarLine = 12, kBeatLine = 6, kStepLine = 3;  // pixels
constexpr int kMarkerHeight = 9;
constexpr int kMarkerY = 4;
// Where each marker sits in "FLAGS".
constexpr int kSongEndMarkerX = 0, kLoopStartMarkerX = 7, kLoopEndMarkerX = 14;
constexpr int kBarNumberRoom = 14;  // pixels a bar number needs
constexpr int kLineFlagBar = 2, kLineFlagBeat = 1, kLineFlagGrid = 128;

void DrawLoopShade(CSurface& surface, const CTransport& transport, int x0, int y0, int w, int h) {
  int start = transport.TicksToX(transport.m_LoopStart);
  int end = transport.TicksToX(transport.m_LoopEnd);
  // Cuts the loop to the view. A loop wholly to the left or right ends up with end not above start
  // and draws nothing.
  if (start < 0) start = 0;
  if (end > w) end = w;
  if (end > start) surface.BlendRect(x0 + start, y0, x0 + end, y0 + h, MakeColour(0, 0, 0), kLoopShade);
}

void DrawStepLines(CSurface& surface, CTransport& transport, int x0, int y0, int w) {
  const int pixelsPerStep = transport.m_PixelsPerStep;
  const int ticksPerStep = transport.m_TicksPerStep;
  const int viewStart = transport.m_ViewStart;
  // The step line at or before the left edge, then one step at a time.
  int firstStep = viewStart >= 0 ? viewStart / ticksPerStep : -((-viewStart + ticksPerStep - 1) / ticksPerStep);
  // The first step is rounded down on both sides of zero. With 120 ticks a step, a view start of
  // 250 gives step 2, and -50 gives step -1, where plain division would give 0, right of the edge.
  // The clock starts on that same step, so the flags describe the line being drawn.
  int flags = transport.SetClock(firstStep * ticksPerStep);
  int x = x0 + transport.TicksToX(firstStep * ticksPerStep);
  const uint16_t cyan = MakeColour(0, 255, 255), white = MakeColour(255, 255, 255);
  const int stepsPerPixel = std::max(1, transport.m_StepsPerPixel.load());
  // Grid lines are drawn only when they stand more than 2 pixels apart. Multiplying the right side
  // avoids a division that would round.
  const bool gridLines = transport.m_ShowGridLines && pixelsPerStep * transport.m_GridSteps > 2 * stepsPerPixel;
  // Zoomed out below a pixel a step, the bars stand closer than their
  // numbers are wide: only every n-th bar is numbered.
  const int barPixels = std::max(1, transport.BarTicks() / std::max(1, ticksPerStep) * pixelsPerStep / stepsPerPixel);
  // Rounds up, so numbered bars are at least 14 pixels apart: bars 5 pixels wide give 18 / 5 = 3,
  // a number every 15 pixels.
  const int numberEvery = std::max(1, (kBarNumberRoom + barPixels - 1) / barPixels);
  const int beatPixels = transport.m_StepsPerBeat * pixelsPerStep / stepsPerPixel;
  CBitmapFont& font = GetUiFont(UiFont::Small2);
  for (int step = firstStep; x < x0 + w; ++step, flags = transport.StepClock()) {
    x = x0 + transport.TicksToX(step * ticksPerStep);
    // Skipping a line still runs the loop's increment, so the clock and the step counter stay
    // together.
    if (x < x0 || x >= x0 + w) continue;
    if (flags & kLineFlagBar) {
      surface.VLine(x, y0, kBarLine, cyan);
      // Bars count from 0 but are shown from 1: with every third bar numbered, the ruler reads 1,
      // 4, 7.
      if (transport.m_Bar % numberEvery == 0) {
        char number[12];
        std::snprintf(number, sizeof number, "%d", transport.m_Bar + 1);
        font.DrawText(surface, x + 2, y0 + 3, number, white, BLIT_STENCIL);
      }
    } else if (flags & kLineFlagBeat) {
      if (beatPixels > 2) surface.VLine(x, y0, kBeatLine, cyan);
    } else if (pixelsPerStep > 2) {
      surface.VLine(x, y0, kStepLine, cyan);
    }
    if (gridLines && (flags & kLineFlagGrid))
      surface.VLine(x, transport.m_GridLineY, transport.m_GridLineHeight, white);
  }
}

void DrawMarkers(CSurface& surface, const CTransport& transport, int x0, int y0, int w) {
  CSurface& flags = GetUiBitmap("FLAGS");
  if (transport.m_LoopStart != transport.m_LoopEnd) {
    int start = transport.TicksToX(transport.m_LoopStart);
    int end = transport.TicksToX(transport.m_LoopEnd);
    if (start >= 0 && start < w)
      Blit(surface, x0 + start, y0 + kMarkerY, CTransport::kMarkerWidth, kMarkerHeight, flags, kLoopStartMarkerX, 0,
           BLIT_KEYED);
    // This marker ends at the loop's end, while the start marker begins at the loop's start, so
    // both lie on the loop's side of their edges.
    if (end > 5 && end < w)
      Blit(surface, x0 + end - CTransport::kMarkerWidth, y0 + kMarkerY, CTransport::kMarkerWidth, kMarkerHeight,
           flags, kLoopEndMarkerX, 0, BLIT_KEYED);
  }
  int songEnd = transport.TicksToX(transport.m_SongEnd);
  // The marker starts 3 pixels left of the song's end, so the test allows a little room beyond
  // both edges of the view.
  if (songEnd >= -1 && songEnd < w + 2)
    Blit(surface, x0 + songEnd - 3, y0 + kMarkerY, CTransport::kMarkerWidth, kMarkerHeight, flags, kSongEndMarkerX, 0,
         BLIT_COPY);
}
}  // namespace

void DrawRuler(CSurface& surface, CTransport& transport, int x0, int y0) {
  const int w = transport.m_ViewWidth, h = transport.m_ViewHeight;
  // DrawStepLines divides by the ticks per step and relies on x growing with each step, so a zero
  // in either value must stop here.
  if (transport.m_PixelsPerStep < 1 || transport.m_TicksPerStep < 1) return;
  if (transport.m_LoopStart != transport.m_LoopEnd) DrawLoopShade(surface, transport, x0, y0, w, h);
  DrawStepLines(surface, transport, x0, y0, w);
  int playhead = transport.m_PlayheadX;
  if (playhead >= 0) surface.VLine(x0 + playhead, y0, h, MakeColour(255, 0, 0));
  DrawMarkers(surface, transport, x0, y0, w);
}
