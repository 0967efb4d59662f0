#pragma once
#include "ui/Widget.h"

// Text on a page: plain, or a title in a box with rules out to both edges,
// with an optional separator rule above. A page frame is a label with
// WIDGET_PANEL. Labels are never hit.
class CLabel : public CWidget {
public:
  CLabel() { m_Kind = PARAM_KIND_LABEL; }

  // The text's left end and the height of its middle; the hit rectangle stays empty.
  void SetPosition(int x, int y);
  void SetText(const char* text) { m_Text = text ? text : ""; }

  void Draw(CSurface* surface) override;
  int Kind() override { return PARAM_KIND_LABEL; }

  const char* m_Text = "";

private:
  void DrawTitle(CSurface& surface);
};
