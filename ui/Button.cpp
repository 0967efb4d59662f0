/*
 * Draws a button from a sheet of images and turns presses into a value that the owner may accept
 * or refuse. The current sheet decides the size: a frame is one column wide and half the sheet
 * high, and the hit rectangle is computed from it, so a change of sheet has to be followed by
 * SetPosition. Press keeps the old value before changing it; Release, which must come after it,
 * asks the owner and puts that value back on a refusal. Hits repeats the label geometry of Draw,
 * so the two must change together.
 */
#include "ui/Button.h"

#include <algorithm>
#include <cstdio>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Surface.h"
#include "ui/UiResources.h"
#include "ui/WidgetText.h"

namespace {
constexpr int kLightsColumns = 3;
constexpr int kSmallButtonColumns = 12;
constexpr int kLabelGap = 5;  // pixels between the button and a label beside it
}  // namespace

CButton::CButton() {
  m_Kind = PARAM_KIND_BUTTON;
  m_Value = 0.0f;
}

// Zero columns give width 0 instead of a division by zero.
int CButton::FrameWidth() const { return m_Columns > 0 ? Sheet().m_Width / m_Columns : 0; }
int CButton::FrameHeight() const { return Sheet().m_Height / 2; }

void CButton::SetSheet(CSurface* sheet, int columns, int style) {
  m_Sheet = sheet;
  m_Skin = WidgetSkin::Lights;
  m_Columns = sheet ? columns : kLightsColumns;
  m_Style = style;
  SetPosition(m_X, m_Y);
}

void CButton::SetFlags(uint16_t flags) {
  m_Flags = flags;
  if (flags & WIDGET_SMALL_SHEET) {
    m_Sheet = nullptr;
    m_Skin = WidgetSkin::SmallButtons;
    m_Columns = kSmallButtonColumns;
    // The tap area is the small frame that is drawn, not the larger one of
    // the sheet before: small buttons stand closer together than that.
    SetPosition(m_X, m_Y);
  }
  if (Sheet().m_Width < m_Style * FrameWidth()) m_Style = 0;
}

void CButton::SetPosition(int x, int y) {
  m_X = x;
  m_Y = y;
  int halfWidth = FrameWidth() / 2;
  int quarterHeight = Sheet().m_Height / 4;
  m_Left = x - halfWidth;
  m_Top = y - quarterHeight;
  m_Right = x + halfWidth;
  m_Bottom = y + quarterHeight;
}

bool CButton::SetValue(float v) {
  // Compared after clamping, so a value beyond a limit reports no change when the button already
  // stands at that limit.
  float clamped = Clamped(v);
  if (clamped == m_Value) return false;
  m_Value = clamped;
  return true;
}

int CButton::Press(int down) {
  m_SavedValue = m_Value;
  if (m_Flags & WIDGET_TOGGLE)
    m_Value = m_Value >= 1.0f ? 0.0f : 1.0f;
  else
    m_Value = down ? 1.0f : 0.0f;
  return 1;
}

void CButton::Release() {
  // The owner is asked while the new value still stands. The pop back to 0 comes last, so a plain
  // button ends at 0 whichever way the owner answered.
  if (m_Owner && !m_Owner->HandleEvent(this)) m_Value = static_cast<float>(m_SavedValue);
  if (!(m_Flags & (WIDGET_TOGGLE | WIDGET_RADIO))) m_Value = 0.0f;
}

bool CButton::Hits(int x, int y) const {
  if (Contains(x, y)) return true;
  if (!m_Label[0]) return false;
  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  const int textWidth = font.TextWidth(m_Label);
  if (textWidth <= 0) return false;
  const int frameWidth = FrameWidth();
  if (m_Flags & (WIDGET_LABEL_RIGHT | WIDGET_LABEL_LEFT)) {
    // The label's row: as tall as the frame or the text, whichever is taller.
    const int halfHeight = std::max(m_Bottom - m_Y, font.Height() / 2 + 1);
    if (y < m_Y - halfHeight || y >= m_Y + halfHeight) return false;
    // Contains has already accepted the frame's left half. With a frame 20 wide and text of 30
    // pixels, this takes x from m_X to m_X + 44.
    if (m_Flags & WIDGET_LABEL_RIGHT) return x >= m_X && x < m_X + frameWidth / 2 + kLabelGap + textWidth;
    return x < m_X && x >= m_X - frameWidth / 2 - kLabelGap - textWidth;
  }
  const int textTop = m_Y + Sheet().m_Height / 4 + 1;
  return y >= m_Y && y < textTop + font.Height() && x >= m_X - textWidth / 2 - 1 && x < m_X + textWidth / 2 + 1;
}

bool CButton::Describe(char* text, int size) {
  if (!m_Label[0] || size <= 0) return false;
  const bool shown = (m_Flags & (WIDGET_TOGGLE | WIDGET_RADIO)) != 0;
  std::snprintf(text, static_cast<size_t>(size), "%s%s", m_Label, !shown ? "" : m_Value != 0.0f ? " On" : " Off");
  return true;
}

void CButton::Draw(CSurface* surface) {
  if (!surface) return;
  const CSurface& sheet = Sheet();
  const int frameWidth = FrameWidth();
  const int frameHeight = FrameHeight();
  const int left = m_X - frameWidth / 2;
  const int top = m_Y - sheet.m_Height / 4;
  // A non-zero value copies from row 0, zero from the lower half. Style 2 with frames 20 wide
  // starts at source x 40.
  Blit(*surface, left, top, frameWidth, frameHeight, sheet, m_Style * frameWidth, m_Value != 0.0f ? 0 : frameHeight,
       BLIT_COPY);

  if (!m_Label[0]) return;
  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  const int textY = m_Y - font.Height() / 2;
  if (m_Flags & WIDGET_LABEL_RIGHT)
    DrawWidgetText(font, *surface, m_X + frameWidth / 2 + kLabelGap, textY, m_Label);
  else if (m_Flags & WIDGET_LABEL_LEFT)
    DrawWidgetText(font, *surface, left - kLabelGap - font.TextWidth(m_Label), textY, m_Label);
  else
    DrawCentredWidgetText(font, *surface, m_X, m_Y + sheet.m_Height / 4 + 1, m_Label);
}
