#pragma once
#include <cstdint>

#include "ui/Widget.h"

// A linear control in one of four styles chosen by its flags: a vertical or
// horizontal scroll bar (a thumb in a filled bar), a horizontal scale, or,
// with none of those flags, a vertical scale (a fader with ticks, label and
// value). Up and right increase. The owner hears of every change.
class CSlider : public CWidget {
public:
  CSlider();

  // Length in pixels; 0 means 120.
  void SetLength(int n) { m_Length = n != 0 ? static_cast<float>(n) : kDefaultLength; }
  // The value is moved into the new range first.
  void SetRange(float minimum, float maximum);
  // Top end (vertical styles) or left end (horizontal styles); sets the hit
  // rectangle for the style, so set the flags and the length first.
  void SetPosition(int x, int y);
  // Clamps, stores and tells the owner.
  void SetValue(float v);
  // Also gives the bar its colours: a black outline, a (96, 96, 128) bar.
  void SetLabel(const char* label);

  int Drag(float valueAtPress, int dx, int dy) override;
  bool Turn(int steps, bool fine) override;
  bool Describe(char* text, int size) override;
  void Draw(CSurface* surface) override;
  int Kind() override { return PARAM_KIND_SLIDER; }

  static constexpr float kDefaultLength = 120.0f;

  float m_Length = kDefaultLength;
  const char* m_Label = "";
  uint16_t m_OutlineColour = 0;
  uint16_t m_BarColour = 0;

private:
  enum class Style { VScroll, HScroll, HScale, VScale };
  Style GetStyle() const;
  float DragValue(float valueAtPress, int dx, int dy) const;
  void DrawScrollBar(CSurface& surface, bool vertical);
  void DrawHScale(CSurface& surface);
  void DrawVScale(CSurface& surface);
};
