/*
 * Holds drawing helpers that depend only on their arguments and the shared UI bitmaps and fonts.
 * DrawHeaderLine places its texts through the two alignment helpers, which measure a text and turn
 * a centre or right edge into the left x that DrawText takes.
 */
#include "screens/ScreenDrawing.h"

#include <cstdio>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "sequencer/Transport.h"
#include "ui/UiResources.h"

namespace {
constexpr int kBandTop = 282, kBandBottom = 287, kBandLowerLine = 303;
constexpr int kNoticeFirstY = 120, kNoticeSecondY = 140;
constexpr int kHeaderY = 1;
// Where each header text stands: centred on, starting at or ending at x.
constexpr int kPositionCentreX = 35, kGridCentreX = 88, kTempoLeftX = 115, kMeterRightX = 205,
              kChannelRightX = 232;

void DrawCentredOn(CSurface& surface, const CBitmapFont& font, int centre, int y, const char* text, uint16_t colour) {
  // A text 20 pixels wide centred on 35 starts at x 25.
  font.DrawText(surface, centre - font.TextWidth(text) / 2, y, text, colour, BLIT_STENCIL);
}

void DrawEndingAt(CSurface& surface, const CBitmapFont& font, int right, int y, const char* text, uint16_t colour) {
  // The right edge stays fixed while the text grows leftward: 12 pixels ending at 232 start at
  // 220.
  font.DrawText(surface, right - font.TextWidth(text), y, text, colour, BLIT_STENCIL);
}
}  // namespace

void DrawBackground(CSurface& surface, const char* bitmap) {
  CSurface& background = GetUiBitmap(bitmap);
  // The copy is opaque and takes the bitmap's own size, so it has to be the first thing drawn in a
  // frame.
  Blit(surface, 0, 0, background.m_Width, background.m_Height, background, 0, 0, BLIT_COPY);
}

void DrawBottomBand(CSurface& surface) {
  const uint16_t band = MakeColour(82, 132, 181);
  surface.FillRect(0, kBandTop, surface.m_Width, kBandBottom, band);
  // Drawn after the fill because it replaces the band's top row.
  surface.HLine(0, kBandTop, surface.m_Width, MakeColour(255, 255, 255));
  surface.HLine(0, kBandLowerLine, surface.m_Width, band);
}

void DrawEmptyViewNotice(CSurface& surface, const char* first, const char* second) {
  CBitmapFont& font = GetUiFont(UiFont::Display);
  const uint16_t white = MakeColour(255, 255, 255);
  // An x of -1 asks DrawText to centre the line.
  font.DrawText(surface, -1, kNoticeFirstY, first, white, BLIT_STENCIL);
  font.DrawText(surface, -1, kNoticeSecondY, second, white, BLIT_STENCIL);
}

void DrawHeaderLine(CSurface& surface, CTransport& transport, int channel) {
  CBitmapFont& font = GetUiFont(UiFont::Info);
  const uint16_t colour = MakeColour(130, 180, 255);
  DrawCentredOn(surface, font, kPositionCentreX, kHeaderY, transport.GetPositionText(), colour);
  DrawCentredOn(surface, font, kGridCentreX, kHeaderY, transport.GetGridName(), colour);
  // The tempo keeps a fixed left edge, so a change in its width moves only its right end.
  font.DrawText(surface, kTempoLeftX, kHeaderY, transport.GetTempoText(), colour, BLIT_STENCIL);
  DrawEndingAt(surface, font, kMeterRightX, kHeaderY, transport.GetMeterName(), colour);
  char number[12];
  // Channels are numbered from 0 inside the program and from 1 on screen, with two digits: channel
  // 0 reads 01 and channel 11 reads 12.
  std::snprintf(number, sizeof number, "%02d", channel + 1);
  DrawEndingAt(surface, font, kChannelRightX, kHeaderY, number, colour);
}
