/*
 * Turns stylus drags, wheel turns and direct sets into a value kept within a range, and draws that
 * value as a thumb on a bar or a scale. GetStyle picks the style from the flags, and placing,
 * dragging and drawing all branch on it. Drag and Turn pass a changed value to SetValue, which
 * stores it and then calls the owner. Drawing starts again from GetValue and the range, so no
 * thumb position is kept between calls.
 */
#include "ui/Slider.h"

#include <cstdio>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/UiResources.h"
#include "ui/WidgetSkins.h"
#include "ui/WidgetText.h"

namespace {
constexpr int kBarHalfWidth = 5;     // scroll bars are 10 pixels across
constexpr float kThumbTravel = 20.0f;  // of a scroll bar's length that the thumb does not travel
constexpr int kTickLength = 4;

uint16_t Grey(int level) { return MakeColour(level, level, level); }
}  // namespace

CSlider::CSlider() {
  m_Kind = PARAM_KIND_SLIDER;
  // The middle of the default range 0 to 1.
  m_Value = 0.5f;
}

// Worked out from the flags at each call, so a flag change shows in the next drag or draw, while
// the hit rectangle keeps its old shape until SetPosition runs again.
CSlider::Style CSlider::GetStyle() const {
  if (m_Flags & WIDGET_VSCROLL) return Style::VScroll;
  if (m_Flags & WIDGET_HSCROLL) return Style::HScroll;
  if (m_Flags & WIDGET_HSCALE) return Style::HScale;
  return Style::VScale;
}

// The owner is not told of a value moved here: 0.5 under a new range of 30 to 500 silently becomes
// 30.
void CSlider::SetRange(float minimum, float maximum) {
  // Written as a negation so that a NaN value also ends up at the minimum.
  if (!(m_Value >= minimum)) m_Value = minimum;
  if (m_Value > maximum) m_Value = maximum;
  m_Minimum = minimum;
  m_Maximum = maximum;
}

void CSlider::SetPosition(int x, int y) {
  m_X = x;
  m_Y = y;
  int length = static_cast<int>(m_Length);
  switch (GetStyle()) {
    case Style::VScroll:
      m_Left = x - kBarHalfWidth, m_Top = y, m_Right = x + kBarHalfWidth, m_Bottom = y + length;
      break;
    case Style::HScroll:
      m_Left = x, m_Top = y - kBarHalfWidth, m_Right = x + length, m_Bottom = y + kBarHalfWidth;
      break;
    case Style::HScale: {
      const CSurface& thumb = GetWidgetSkin(WidgetSkin::Slider2);
      int w = thumb.m_Width, h = thumb.m_Height;
      // Half a thumb is added at both ends, so a thumb standing at the minimum or maximum can
      // still be hit over its whole width. With x 50, length 120 and a thumb 20 wide, the
      // rectangle runs from 40 to 180.
      m_Left = x - w / 2, m_Top = y - h / 2, m_Right = x + length + w / 2, m_Bottom = y + h / 2;
      break;
    }
    case Style::VScale: {
      const CSurface& thumb = GetWidgetSkin(WidgetSkin::Slider);
      int w = thumb.m_Width, h = thumb.m_Height;
      m_Left = x - w / 2, m_Top = y - h / 2, m_Right = x + w / 2, m_Bottom = y + length + h / 2;
      break;
    }
  }
}

void CSlider::SetValue(float v) {
  // Stored before the call, so the owner's handler already reads the new value. The call is made
  // even when the value did not change; Drag and Turn filter that out themselves.
  m_Value = Clamped(v);
  if (m_Owner) m_Owner->HandleEvent(this);
}

void CSlider::SetLabel(const char* label) {
  // Only the pointer is kept, so the text must outlive the slider. Null becomes an empty string
  // because Describe reads the first character unchecked.
  m_Label = label ? label : "";
  m_OutlineColour = MakeColour(0, 0, 0);
  m_BarColour = MakeColour(96, 96, 128);
}

// CWidgetList passes press position minus current position, so dy is positive when the stylus
// moved up and dx is negative when it moved right; hence the plus for vertical and the minus for
// horizontal styles. A vertical bar of length 120 over 0 to 1 has a travel of 100, so moving up 25
// pixels adds 0.25. The result is not clamped.
float CSlider::DragValue(float valueAtPress, int dx, int dy) const {
  const float range = m_Maximum - m_Minimum;
  // Zero or less for a bar of 20 pixels or shorter; the value then stays at valueAtPress instead
  // of being divided by it.
  const float travel = m_Length - kThumbTravel;
  switch (GetStyle()) {
    case Style::VScroll: return travel > 0.0f ? valueAtPress + range * static_cast<float>(dy) / travel : valueAtPress;
    case Style::HScroll: return travel > 0.0f ? valueAtPress - range * static_cast<float>(dx) / travel : valueAtPress;
    case Style::HScale:
      return m_Length > 0.0f ? valueAtPress - range * (static_cast<float>(dx) / m_Length) : valueAtPress;
    case Style::VScale:
      return m_Length > 0.0f ? valueAtPress + range * (static_cast<float>(dy) / m_Length) : valueAtPress;
  }
  return valueAtPress;
}

int CSlider::Drag(float valueAtPress, int dx, int dy) {
  float v = DragValue(valueAtPress, dx, dy);
  // The owner hears only of real changes (a drag past an end changes nothing).
  if (Clamped(v) == m_Value) return 0;
  SetValue(v);
  return 1;
}

// A scroll bar moves by whole positions; wheel up scrolls toward the top
// (a vertical bar's maximum) or the start (a horizontal bar's minimum).
bool CSlider::Turn(int steps, bool fine) {
  float v = TurnedValue(steps, fine);
  const Style style = GetStyle();
  if (style == Style::VScroll || style == Style::HScroll)
    v = Clamped(m_Value + static_cast<float>(style == Style::HScroll ? -steps : steps));
  // At an end of the range the clamped value equals the old one, so the owner hears nothing.
  if (v == m_Value) return false;
  SetValue(v);
  return true;
}

bool CSlider::Describe(char* text, int size) {
  // The text buffer is left untouched when false is returned.
  if (!m_Label[0] || size <= 0) return false;
  char value[32];
  FormatParamValue(value, sizeof value, GetValue(), m_Flags);
  std::snprintf(text, static_cast<size_t>(size), "%s %s", m_Label, value);
  return true;
}

void CSlider::Draw(CSurface* surface) {
  if (!surface) return;
  switch (GetStyle()) {
    case Style::VScroll: DrawScrollBar(*surface, true); break;
    case Style::HScroll: DrawScrollBar(*surface, false); break;
    case Style::HScale: DrawHScale(*surface); break;
    case Style::VScale: DrawVScale(*surface); break;
  }
}

// The thumb travels length - 20 pixels over the range truncated to a whole
// number, so a range narrower than 1 keeps it at the start.
void CSlider::DrawScrollBar(CSurface& surface, bool vertical) {
  const int length = static_cast<int>(m_Length);
  const float travel = static_cast<float>(static_cast<int>(m_Length - kThumbTravel));
  const int range = ParamValueToInt(m_Maximum - m_Minimum);
  // For length 120, range 0 to 10 and value 4, along is 40; a vertical bar then places its thumb
  // 100 - 40 = 60 pixels down, plus 1.
  const float along = range != 0 ? (Clamped(GetValue()) - m_Minimum) * travel / static_cast<float>(range) : 0.0f;
  if (vertical) {
    surface.FillRect(m_X - kBarHalfWidth, m_Y, m_X + kBarHalfWidth, m_Y + length, m_BarColour);
    // The maximum is at the top.
    const float s = range != 0 ? travel - along : 0.0f;
    const CSurface& thumb = GetWidgetSkin(WidgetSkin::VKnob);
    // The bar's edge lies 5 pixels from m_X, so the offset of 4, like the added 1 along the bar,
    // starts the thumb one pixel inside the outline.
    Blit(surface, m_X - 4, static_cast<int>(static_cast<float>(m_Y) + s + 1.0f), thumb.m_Width, thumb.m_Height,
         thumb, 0, 0, BLIT_COPY);
  } else {
    surface.FillRect(m_X, m_Y - kBarHalfWidth, m_X + length, m_Y + kBarHalfWidth, m_BarColour);
    const CSurface& thumb = GetWidgetSkin(WidgetSkin::HKnob);
    Blit(surface, static_cast<int>(static_cast<float>(m_X) + along + 1.0f), m_Y - 4, thumb.m_Width, thumb.m_Height,
         thumb, 0, 0, BLIT_COPY);
  }
  // The frame uses the rectangle from SetPosition while the fill uses the anchor and the current
  // length; they coincide only while the length and style are those SetPosition saw.
  surface.FrameRect(m_Left, m_Top, m_Right, m_Bottom, m_OutlineColour);
}

void CSlider::DrawHScale(CSurface& surface) {
  const int step = static_cast<int>(m_Length * 0.1f);
  // Rounded down to ten equal whole steps so that the last of the eleven ticks falls on the
  // track's end: length 125 gives steps of 12 and a track of 120.
  const int track = 10 * step;
  surface.HLine(m_X, m_Y - 1, track, Grey(128));
  surface.HLine(m_X, m_Y, track, Grey(255));
  surface.HLine(m_X, m_Y + 1, track, Grey(128));
  for (int i = 0; i <= 10; ++i) {
    surface.VLine(m_X + i * step, m_Y - 7, kTickLength, Grey(192));
    surface.VLine(m_X + i * step, m_Y + 4, kTickLength, Grey(192));
  }
  const float range = m_Maximum - m_Minimum;
  const float along = range != 0.0f ? (Clamped(GetValue()) - m_Minimum) * static_cast<float>(track) / range : 0.0f;
  const CSurface& thumb = GetWidgetSkin(WidgetSkin::Slider2);
  const int w = thumb.m_Width, h = thumb.m_Height;
  const int centre = static_cast<int>(static_cast<float>(m_X) + along);
  Blit(surface, centre - w / 2, m_Y - h / 2, w, h, thumb, 0, 0, BLIT_KEYED);

  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  char text[32];
  FormatParamValue(text, sizeof text, GetValue(), m_Flags);
  // Starts 2 pixels beyond the thumb's right edge at the maximum, so the thumb never covers the
  // text.
  DrawWidgetText(font, surface, m_X + w / 2 + track + 2, m_Y - font.Height() / 2, text);
}

void CSlider::DrawVScale(CSurface& surface) {
  const int step = static_cast<int>(m_Length * 0.1f);
  const int track = 10 * step;
  surface.VLine(m_X - 1, m_Y, track, Grey(128));
  surface.VLine(m_X, m_Y, track, Grey(255));
  surface.VLine(m_X + 1, m_Y, track, Grey(128));
  for (int i = 0; i <= 10; ++i) {
    surface.HLine(m_X - 9, m_Y + i * step, kTickLength, Grey(192));
    surface.HLine(m_X + 6, m_Y + i * step, kTickLength, Grey(192));
  }
  // The maximum is at the top.
  const float range = m_Maximum - m_Minimum;
  const float along = range != 0.0f ? (Clamped(GetValue()) - m_Minimum) * static_cast<float>(track) / range : 0.0f;
  const CSurface& thumb = GetWidgetSkin(WidgetSkin::Slider);
  const int w = thumb.m_Width, h = thumb.m_Height;
  // Measured back from the bottom: with a track of 120 over 0 to 1, value 0.25 puts the centre 90
  // pixels below m_Y.
  const int centre = static_cast<int>(static_cast<float>(m_Y + track) - along);
  Blit(surface, m_X - w / 2, centre - h / 2, w, h, thumb, 0, 0, BLIT_KEYED);

  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  // Placed below the thumb's lowest position, with the value text following font.Height() - 2
  // pixels further down.
  DrawCentredWidgetText(font, surface, m_X, m_Y + h / 2 + track + 2, m_Label);
  char text[32];
  FormatParamValue(text, sizeof text, GetValue(), m_Flags);
  DrawCentredWidgetText(font, surface, m_X, m_Y + track + h / 2 + font.Height(), text);
}
