#include "ui/Knob.h"

#include <cstdio>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/KnobTicks.h"
#include "ui/UiResources.h"
#include "ui/WidgetSkins.h"
#include "ui/WidgetText.h"

namespace {
constexpr float kDragSpan = 0.01f;  // of the range per pixel: 100 pixels sweep it all
constexpr int kTickInner = 2;       // tick pixels from half + 2 to half + 4 off the centre
constexpr int kTickOuter = 4;

// Frames of the film strip (square, stacked vertically), and their size.
int FrameSize(const CSurface& strip) { return strip.m_Width; }
int FrameCount(const CSurface& strip) { return strip.m_Width > 0 ? strip.m_Height / strip.m_Width : 0; }
}  // namespace

CKnob::CKnob() {
  m_Kind = PARAM_KIND_KNOB;
  m_Value = 0.5f;
}

void CKnob::SetPosition(int x, int y) {
  m_X = x;
  m_Y = y;
  int size = FrameSize(GetWidgetSkin(WidgetSkin::Knob));
  m_Left = x - size / 2;
  m_Top = y - size / 2;
  m_Right = m_Left + size;
  m_Bottom = m_Top + size;
}

void CKnob::SetValue(float v) {
  m_Value = Clamped(v);
  if (m_Owner && !(m_Flags & WIDGET_TELL_ON_RELEASE)) m_Owner->HandleEvent(this);
}

int CKnob::Drag(float valueAtPress, int dx, int dy) {
  // dx and dy are the travel from the stylus back to the press point.
  float v = valueAtPress + (m_Maximum - m_Minimum) * static_cast<float>(dy - dx) * kDragSpan;
  // The owner hears only of real changes (a drag past an end changes nothing).
  if (Clamped(v) == m_Value) return 0;
  SetValue(v);
  return 1;
}

bool CKnob::Turn(int steps, bool fine) {
  const float v = TurnedValue(steps, fine);
  if (v == m_Value) return false;
  SetValue(v);
  if (m_Owner && (m_Flags & WIDGET_TELL_ON_RELEASE)) m_Owner->HandleEvent(this);
  return true;
}

bool CKnob::Describe(char* text, int size) {
  if (!m_Label[0] || size <= 0) return false;
  char value[32];
  FormatParamValue(value, sizeof value, GetValue(), m_Flags);
  std::snprintf(text, static_cast<size_t>(size), "%s %s", m_Label, value);
  return true;
}

void CKnob::Release() {
  if (m_Owner && (m_Flags & WIDGET_TELL_ON_RELEASE)) m_Owner->HandleEvent(this);
}

int CKnob::FrameIndex() {
  int count = FrameCount(GetWidgetSkin(WidgetSkin::Knob));
  float range = m_Maximum - m_Minimum;
  if (count <= 0 || !(range != 0.0f)) return 0;
  // A value written without clamping (a refresh) still shows a frame of the strip.
  float frame = static_cast<float>(count - 1) * (GetValue() - m_Minimum) / range;
  if (!(frame > 0.0f)) return 0;
  if (frame >= static_cast<float>(count - 1)) return count - 1;
  return static_cast<int>(frame);
}

void CKnob::Draw(CSurface* surface) {
  if (!surface) return;
  const CSurface& strip = GetWidgetSkin(WidgetSkin::Knob);
  int size = FrameSize(strip);
  int half = size / 2;
  if (FrameCount(strip) > 0)
    MaskedBlit(*surface, m_X - half, m_Y - half, size, size, strip, 0, FrameIndex() * size);
  DrawTicks(*surface, half);

  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  DrawCentredWidgetText(font, *surface, m_X, m_Y + half, m_Label);
  char text[32];
  FormatParamValue(text, sizeof text, GetValue(), m_Flags);
  DrawCentredWidgetText(font, *surface, m_X, m_Y + half + font.Height(), text);
}

void CKnob::DrawTicks(CSurface& surface, int half) {
  const uint16_t white = MakeColour(255, 255, 255);
  for (int i = 0; i < KNOB_TICK_COUNT; ++i) {
    const KnobTick& tick = GetKnobTick(i);
    for (int r = half + kTickInner; r <= half + kTickOuter; ++r) {
      int px = static_cast<int>(static_cast<float>(m_X) + tick.sine * static_cast<float>(r));
      int py = static_cast<int>(static_cast<float>(m_Y) + tick.cosine * static_cast<float>(r));
      if (px >= 0 && py >= 0 && px < surface.m_Width && py < surface.m_Height) surface.SetPixel(px, py, white);
    }
  }
}
