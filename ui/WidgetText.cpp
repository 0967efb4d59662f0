/*
 * Draws white widget text; centring only computes a left edge, which may be negative, and leaves
 * trimming to the plain version.
 */
#include "ui/WidgetText.h"

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"

void DrawWidgetText(const CBitmapFont& font, CSurface& surface, int x, int y, const char* text) {
  if (!text) return;
  while (x < 0 && *text) x += font.Width(static_cast<uint8_t>(*text++));
  // With 6-pixel glyphs, x = -10 has dropped two characters and become 2.
  if (x < 0 || !*text) return;
  font.DrawText(surface, x, y, text, MakeColour(255, 255, 255), BLIT_STENCIL);
}

void DrawCentredWidgetText(const CBitmapFont& font, CSurface& surface, int centreX, int y, const char* text) {
  if (!text) return;
  DrawWidgetText(font, surface, centreX - font.TextWidth(text) / 2, y, text);
}
