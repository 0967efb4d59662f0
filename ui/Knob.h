#pragma once
#include "ui/Widget.h"

// A rotary control drawn from the "KNOBC" film strip with a ring of ticks,
// its label and its value below. A drag of 100 pixels sweeps the whole
// range: right or up increases, left or down decreases. The owner hears of every change, or once on
// release with WIDGET_TELL_ON_RELEASE.
class CKnob : public CWidget {
public:
  CKnob();

  // Centre; the hit rectangle is the skin's frame square around it.
  void SetPosition(int x, int y);
  // Clamps, stores and tells the owner (unless it is told on release).
  void SetValue(float v);
  void SetLabel(const char* label) { m_Label = label ? label : ""; }
  // The film-strip frame the value shows: 0 at the minimum, the last one at the maximum.
  int FrameIndex();

  int Drag(float valueAtPress, int dx, int dy) override;
  bool Turn(int steps, bool fine) override;
  bool Describe(char* text, int size) override;
  void Release() override;
  void Draw(CSurface* surface) override;
  int Kind() override { return PARAM_KIND_KNOB; }

  const char* m_Label = "";
  float m_Radius = 9.0f;  // pointer radius in pixels

private:
  void DrawTicks(CSurface& surface, int half);
};
