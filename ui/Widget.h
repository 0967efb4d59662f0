#pragma once
#include <cstdint>

#include "ui/PageOwner.h"

class CSurface;

// Flags of every widget kind (the page builder copies a descriptor's flags).
constexpr uint16_t WIDGET_HIDDEN = 0x100;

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
  virtual void SetFlags(uint16_t flags) { m_Flags = flags; }
  // The column of its sheet that a button shows; other kinds ignore it.
  virtual void SetStyle(int style) { (void)style; }
  virtual void Draw(CSurface* surface) { (void)surface; }
  virtual int Kind() { return 0; }
  // The value, truncated to a whole number for PARAM_INTEGER widgets.
  virtual float GetValue() {
    return (m_Flags & PARAM_INTEGER) ? static_cast<float>(static_cast<int>(m_Value)) : m_Value;
  }

  int m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;  // hit rectangle, right/bottom exclusive
  int m_Id = 0;
  uint8_t m_Kind = 0;
  uint16_t m_Flags = 0;
  float m_Maximum = 1.0f, m_Minimum = 0.0f, m_Value = 0.0f;
  CPageOwner* m_Owner = nullptr;
  int m_X = 0, m_Y = 0;  // anchor
};
