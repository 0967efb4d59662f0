#pragma once
#include <cstdint>

#include "ui/PageOwner.h"

class CSurface;

// Widget flags (the page builder copies a descriptor's flags). A bit means
// something different for each kind; PARAM_INTEGER and PARAM_TWO_DECIMALS
// (ui/PageOwner.h) choose the value text of knobs and sliders.
constexpr uint16_t WIDGET_HIDDEN = 0x100;  // every kind: not drawn, not hit
// Knob.
constexpr uint16_t WIDGET_TELL_ON_RELEASE = 0x20;  // the owner hears of a drag once, on release
// Slider styles, in this order of precedence; none is the vertical scale.
constexpr uint16_t WIDGET_VSCROLL = 0x1;
constexpr uint16_t WIDGET_HSCROLL = 0x2;
constexpr uint16_t WIDGET_HSCALE = 0x4;
// Button.
constexpr uint16_t WIDGET_RADIO = 0x1;
constexpr uint16_t WIDGET_GROUP_START = 0x2;  // also ends the radio group before it
constexpr uint16_t WIDGET_TOGGLE = 0x4;
constexpr uint16_t WIDGET_LABEL_LEFT = 0x8;
constexpr uint16_t WIDGET_LABEL_RIGHT = 0x10;
constexpr uint16_t WIDGET_SMALL_SHEET = 0x20;  // "SMALLBUTTONS" instead of "LIGHTS"
// Label.
constexpr uint16_t WIDGET_TITLE = 0x1;
constexpr uint16_t WIDGET_PANEL = 0x2;  // a page frame; stacked pages are spaced by them
constexpr uint16_t WIDGET_SEPARATOR = 0x4;

// Base of the four widget kinds. The audio objects only read id, flags and
// value from it; the bare widget that carries a replayed controller value or
// an engine notification is a plain CWidget.
class CWidget {
public:
  CWidget() = default;
  CWidget(int id, uint16_t flags, float value) : m_Id(id), m_Flags(flags), m_Value(value) {}
  virtual ~CWidget() = default;

  virtual int Press(int down) {
    (void)down;
    return 0;
  }
  virtual void Release() {}
  virtual int Drag(float valueAtPress, int dx, int dy) {
    (void)valueAtPress;
    (void)dx;
    (void)dy;
    return 1;
  }
  // One turn of the mouse wheel over the widget: steps up (positive) or
  // down, each a fine or a coarse step of its range. True when the value
  // changed (and the owner heard of it).
  virtual bool Turn(int steps, bool fine) {
    (void)steps;
    (void)fine;
    return false;
  }
  // The widget's name and value for the status line ("Cutoff 0.52"); false
  // for a widget that shows no name.
  virtual bool Describe(char* text, int size) {
    (void)text;
    (void)size;
    return false;
  }
  // The value `steps` wheel steps from the current one, clamped: whole
  // numbers for PARAM_INTEGER widgets, a fiftieth of the range (fine: a
  // five-hundredth) otherwise.
  float TurnedValue(int steps, bool fine) const {
    const float range = m_Maximum - m_Minimum;
    float step = range / (fine ? 500.0f : 50.0f);
    if (m_Flags & PARAM_INTEGER) step = fine || range <= 50.0f ? 1.0f : static_cast<float>(static_cast<int>(range / 50.0f));
    return Clamped(m_Value + step * static_cast<float>(steps));
  }
  virtual void SetFlags(uint16_t flags) { m_Flags = flags; }
  // The column of its sheet that a button shows; other kinds ignore it.
  virtual void SetStyle(int style) { (void)style; }
  virtual void Draw(CSurface* surface) { (void)surface; }
  virtual int Kind() { return 0; }
  // The value, truncated to a whole number for PARAM_INTEGER widgets.
  virtual float GetValue() {
    return (m_Flags & PARAM_INTEGER) ? static_cast<float>(ParamValueToInt(m_Value)) : m_Value;
  }

  // v brought into [m_Minimum, m_Maximum]; NaN gives the minimum.
  float Clamped(float v) const {
    if (!(v >= m_Minimum)) return m_Minimum;
    return v > m_Maximum ? m_Maximum : v;
  }
  bool IsHidden() const { return (m_Flags & WIDGET_HIDDEN) != 0; }
  bool Contains(int x, int y) const { return x >= m_Left && x < m_Right && y >= m_Top && y < m_Bottom; }
  // Whether a tap at the point is meant for the widget: its rectangle, and
  // for a labelled button its label too, as a desktop user expects.
  virtual bool Hits(int x, int y) const { return Contains(x, y); }

  int m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;  // hit rectangle, right/bottom exclusive
  int m_Id = 0;
  uint8_t m_Kind = 0;
  uint16_t m_Flags = 0;
  float m_Maximum = 1.0f, m_Minimum = 0.0f, m_Value = 0.0f;
  CPageOwner* m_Owner = nullptr;
  int m_X = 0, m_Y = 0;  // anchor
};
