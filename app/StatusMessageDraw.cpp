/*
 * Puts laid-out status texts on a surface. Binding stores the target, loads the fonts and
 * registers DrawStatusLayout as the status drawer; unbinding takes the drawer away before the
 * target. Drawing first places every line, then paints the boxes and last the texts, because a box
 * reaches beyond its own line into its neighbours.
 */
#include "app/StatusMessageDraw.h"

#include <algorithm>
#include <cstring>

#include "app/StatusMessage.h"
#include "gfx/BitmapFont.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"

namespace {
// One font object per style (styles sharing a font share its strip's name,
// not the object, which keeps the lookup trivial).
struct StatusFonts {
  CBitmapFont fonts[kStatusStyleCount];
  bool loaded = false;

  void Load() {
    // Both binding and drawing call this, so a caller that draws into its own surface needs no
    // bind first; the fonts are loaded once and stay loaded after an unbind.
    if (loaded) return;
    for (int i = 0; i < kStatusStyleCount; ++i) fonts[i].LoadInfoFont(kStatusStyles[i].font);
    loaded = true;
  }
};

StatusFonts g_Fonts;
CSurface* g_Target = nullptr;

struct PlacedLine {
  char text[kStatusTextSize];
  int style;
  int y;
};
}  // namespace

bool BindStatusDrawing(CSurface* target) {
  g_Target = target;
  g_Fonts.Load();
  SetStatusDrawer(target ? &DrawStatusLayout : nullptr);
  return target != nullptr;
}

void UnbindStatusDrawing() {
  SetStatusDrawer(nullptr);
  g_Target = nullptr;
}

void DrawStatusLayout(const StatusLayout& layout, int x, int y, uint16_t colour) {
  if (g_Target) DrawStatusLayoutInto(*g_Target, layout, x, y, colour);
}

void DrawStatusLayoutInto(CSurface& target, const StatusLayout& layout, int x, int y, uint16_t colour) {
  g_Fonts.Load();
  PlacedLine lines[kStatusMaxLines];
  int count = std::min(layout.count, kStatusMaxLines);
  for (int i = 0; i < count; ++i) {
    const StatusLine& line = layout.lines[i];
    // The layout's lines are slices without a terminator, while the font calls take only a string,
    // so each is copied and closed here. The cap matters for texts that did not pass through the
    // 256-byte message buffer.
    size_t length = std::min(line.length, kStatusTextSize - 1);
    std::memcpy(lines[i].text, line.text, length);
    lines[i].text[length] = '\0';
    lines[i].style = std::clamp(line.style, 0, kStatusStyleCount - 1);
    lines[i].y = y;
    y += g_Fonts.fonts[lines[i].style].Height();
  }
  // Boxes first, all outlines and then all fills, so that the boxes of
  // consecutive lines merge into one and no box covers a line drawn earlier.
  const uint16_t black = MakeColour(0, 0, 0), white = MakeColour(255, 255, 255);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      if (!kStatusStyles[lines[i].style].boxed) continue;
      const CBitmapFont& font = g_Fonts.fonts[lines[i].style];
      // A text 50 pixels wide gives a half of 25, so the box runs from 120 - 25 - 10 = 85 to 155.
      int half = font.TextWidth(lines[i].text) / 2;
      int left = kStatusBoxCentreX - half - kStatusBoxMarginX;
      int right = kStatusBoxCentreX + half + kStatusBoxMarginX;
      int top = lines[i].y - kStatusBoxMarginY;
      int bottom = lines[i].y + font.Height() + kStatusBoxMarginY;
      top = std::max(top, 0);
      bottom = std::min(bottom, target.m_Height - 1);
      // After clipping to the surface's height, a box wholly above or below it has its edges
      // crossed or equal and is left out.
      if (bottom <= top) continue;
      if (pass == 0)
        target.FrameRect(left, top, right, bottom, white);
      else
        target.FillRect(left + 1, top + 1, right, bottom, black);
    }
  }
  for (int i = 0; i < count; ++i) {
    const StatusStyle& style = kStatusStyles[lines[i].style];
    g_Fonts.fonts[lines[i].style].DrawText(target, x, lines[i].y, lines[i].text, colour,
                                           static_cast<uint8_t>(style.mode));
  }
}
