/*
 * Draws a label centred vertically on m_Y. Draw handles the separator flag on its own, so that
 * line can go with plain or boxed text; the title flag then passes the work to DrawTitle and skips
 * the plain text.
 */
#include "ui/Label.h"

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/UiResources.h"
#include "ui/WidgetSkins.h"
#include "ui/WidgetText.h"

namespace {
constexpr int kTitlePadding = 4;     // pixels between the title box and its text
constexpr int kTitleRuleEnd = 312;   // where the right rule would end, past the screen's edge
}  // namespace

void CLabel::SetPosition(int x, int y) {
  m_X = x;
  m_Y = y;
  m_Left = m_Right = x;
  m_Top = m_Bottom = y;
}

void CLabel::Draw(CSurface* surface) {
  if (!surface) return;
  if (m_Flags & WIDGET_SEPARATOR) {
    const CSurface& rule = GetWidgetSkin(WidgetSkin::Separator);
    MaskedBlit(*surface, 0, m_Y - rule.m_Height / 2, rule.m_Width, rule.m_Height, rule, 0, 0);
  }
  if (m_Flags & WIDGET_TITLE) {
    DrawTitle(*surface);
    return;
  }
  const CBitmapFont& font = GetUiFont(UiFont::Button);
  DrawWidgetText(font, *surface, m_X, m_Y - font.Height() / 2, m_Text);
}

void CLabel::DrawTitle(CSurface& surface) {
  const CBitmapFont& font = GetUiFont(UiFont::Button);
  const uint16_t grey = MakeColour(224, 224, 224);
  const int half = font.Height() / 2;
  const int width = font.TextWidth(m_Text);
  // Padding counts on both sides: with m_X 10 and text 40 pixels wide the box ends at 58, and the
  // text runs from 14 to 54.
  const int boxRight = m_X + width + 2 * kTitlePadding;
  surface.FrameRect(m_X, m_Y - half, boxRight, m_Y + half, grey);
  DrawWidgetText(font, surface, m_X + kTitlePadding, m_Y - half, m_Text);
  surface.HLine(0, m_Y, m_X, grey);
  surface.HLine(boxRight, m_Y, kTitleRuleEnd - m_X - width, grey);
}
