/*
 * Paints the parts that dialogs share: text, title band, wells and push buttons. Colours are
 * looked up in one table by DialogPaint and converted on each call. DrawDialogText measures a
 * text, shortens it with dots if needed and leaves the drawing to DrawDialogLine, which adds the
 * underscores; DrawTitleBand goes through it too. Button labels use their own font and bypass that
 * path, so they are neither shortened nor given drawn underscores.
 */
#include "ui/DialogSkin.h"

#include <cstring>
#include <string>

#include "gfx/Blit.h"
#include "gfx/BitmapFont.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/UiResources.h"

namespace {
struct Rgb {
  uint8_t r, g, b;
};
// Indexed by the value of DialogPaint, so the rows must stay in the order of that enum; a new
// paint needs its row at the same place.
constexpr Rgb kPaints[] = {
    {82, 132, 181},   // Backdrop
    {40, 72, 110},    // TitleBand
    {255, 255, 255},  // TitleText
    {206, 210, 218},  // Face
    {18, 20, 28},     // Text
    {255, 255, 255},  // LightText
    {236, 72, 64},    // Warning
    {255, 255, 255},  // Field
    {0, 0, 0},        // FieldText
    {130, 180, 255},  // Highlight
    {0, 0, 255},      // Frame
    {0, 255, 255},    // FrameLight
    {96, 96, 128},    // Trough
    {192, 192, 192},  // Thumb
    {250, 190, 60},   // FolderIcon
};
constexpr const char* kEllipsis = "...";
constexpr int kUnderscoreRise = 3;  // pixels from the glyphs' bottom row

// How many characters of text, from its start, fit into maxWidth pixels.
size_t FittingPrefix(const CBitmapFont& font, const char* text, int maxWidth) {
  int width = 0;
  size_t count = 0;
  for (; text[count]; ++count) {
    // The cast keeps characters above 127 from becoming negative where char is signed. With widths
    // of 6 and maxWidth 15 the third character makes 18 and stops the loop at a count of 2.
    width += font.Width(static_cast<uint8_t>(text[count]));
    if (width > maxWidth) break;
  }
  return count;
}

// How many characters of text, from its end, fit into maxWidth pixels.
size_t FittingSuffix(const CBitmapFont& font, const char* text, size_t length, int maxWidth) {
  int width = 0;
  size_t count = 0;
  while (count < length) {
    // Walks backwards from the last character; count grows only after the width has passed the
    // test, so it never includes the one that overflowed.
    width += font.Width(static_cast<uint8_t>(text[length - 1 - count]));
    if (width > maxWidth) break;
    ++count;
  }
  return count;
}
}  // namespace

uint16_t DialogColour(DialogPaint paint) {
  const Rgb& c = kPaints[static_cast<int>(paint)];
  return MakeColour(c.r, c.g, c.b);
}

CBitmapFont& DialogTextFont() { return GetUiFont(UiFont::Menu); }

int DialogTextHeight() {
  int height = DialogTextFont().Height();
  return height > 0 ? height : 17;  // a layout even when the fonts are not loaded
}

void DrawDialogLine(CSurface& surface, int x, int y, const char* text, uint16_t colour) {
  const CBitmapFont& font = DialogTextFont();
  font.DrawText(surface, x, y, text, colour, BLIT_STENCIL);
  // The font's underscore has no ink, and file names are full of them: each
  // gets a line on the baseline.
  int pen = x;
  for (const char* p = text; *p; ++p) {
    int w = font.Width(static_cast<uint8_t>(*p));
    // One pixel shorter than the character's width, so underscores in a row stay apart; a width of
    // 1 would leave no line at all. With a font 17 high the line lies at y + 14.
    if (*p == '_' && w > 1) surface.HLine(pen, y + font.Height() - kUnderscoreRise, w - 1, colour);
    // Advances for every character, not just underscores, to keep the pen in step with the text
    // drawn above.
    pen += w;
  }
}

void DrawDialogText(CSurface& surface, int x, int y, int maxWidth, const char* text, uint16_t colour, bool keepEnd) {
  if (!text || maxWidth <= 0) return;
  const CBitmapFont& font = DialogTextFont();
  size_t length = std::strlen(text);
  if (font.TextWidth(text) <= maxWidth) {
    DrawDialogLine(surface, x, y, text, colour);
    return;
  }
  // The dots are paid for first: with maxWidth 100 and dots 9 wide, 91 pixels are left for
  // characters. If even the dots do not fit, nothing is drawn; with exactly 0 left, the dots stand
  // alone.
  int room = maxWidth - font.TextWidth(kEllipsis);
  if (room < 0) return;
  std::string shown;
  if (keepEnd) {
    // Keeps the tail, which for a path is the part with the file name.
    size_t count = FittingSuffix(font, text, length, room);
    shown = std::string(kEllipsis) + std::string(text + length - count, count);
  } else {
    shown = std::string(text, FittingPrefix(font, text, room)) + kEllipsis;
  }
  DrawDialogLine(surface, x, y, shown.c_str(), colour);
}

void DrawTitleBand(CSurface& surface, const DialogRect& band, const char* title) {
  surface.FillRect(band.x0, band.y0, band.x1, band.y1, DialogColour(DialogPaint::TitleBand));
  const CBitmapFont& font = DialogTextFont();
  int width = font.TextWidth(title);
  int room = band.Width() - 8;
  // A title 120 wide in a band 200 wide has room 192 and starts 40 pixels in. One that does not
  // fit starts 4 pixels in and is cut to 192, which leaves 4 pixels free on the right as well.
  int x = width < room ? band.x0 + (band.Width() - width) / 2 : band.x0 + 4;
  int y = band.y0 + (band.Height() - DialogTextHeight()) / 2;
  DrawDialogText(surface, x, y, room, title, DialogColour(DialogPaint::TitleText));
}

void DrawWell(CSurface& surface, const DialogRect& rect) {
  surface.FillRect(rect.x0, rect.y0, rect.x1, rect.y1, DialogColour(DialogPaint::Field));
  // The rectangle excludes its right and bottom edges, so x1 - 1 and y1 - 1 are the last column
  // and row inside it.
  surface.FrameRect(rect.x0, rect.y0, rect.x1 - 1, rect.y1 - 1, DialogColour(DialogPaint::Frame));
}

void DrawPushButton(CSurface& surface, const DialogRect& rect, const char* label, bool pressed) {
  const int l = rect.x0, t = rect.y0, r = rect.x1, b = rect.y1;
  surface.FillRect(l, t, r, b, pressed ? MakeColour(160, 160, 160) : DialogColour(DialogPaint::Thumb));
  surface.FrameRect(l, t, r - 1, b - 1, MakeColour(0, 0, 0));
  uint16_t dark = MakeColour(64, 64, 64), mid = MakeColour(128, 128, 128), light = MakeColour(255, 255, 255);
  // The popups' bevel: dark below and right, light above and left; pressed swaps them.
  surface.HLine(l + 1, b - 2, r - l - 2, pressed ? light : dark);
  surface.VLine(r - 2, t + 1, b - t - 2, pressed ? light : dark);
  // The inner grey lines stay the same in both states; only the outer dark and light lines swap.
  surface.HLine(l + 2, b - 3, r - l - 4, mid);
  surface.VLine(r - 3, t + 2, b - t - 4, mid);
  surface.HLine(l + 1, t + 1, r - l - 2, pressed ? dark : light);
  surface.VLine(l + 1, t + 1, b - t - 2, pressed ? dark : light);
  const CBitmapFont& font = GetUiFont(UiFont::Button);
  // A pressed label moves one pixel right and down, so it seems to sink with the face: a label 30
  // wide in a button 80 wide starts 25 pixels in, or 26 when pressed.
  int x = l + (r - l - font.TextWidth(label)) / 2 + (pressed ? 1 : 0);
  int y = t + (b - t - font.Height()) / 2 + (pressed ? 1 : 0);
  font.DrawText(surface, x, y, label, MakeColour(0, 0, 0), BLIT_STENCIL);
}
