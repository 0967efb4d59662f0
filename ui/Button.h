#pragma once
#include "ui/WidgetSkins.h"
#include "ui/Widget.h"

class CSurface;

// A push button, toggle or radio button drawn from one column (its style) of
// a sheet: "LIGHTS" (3 columns) unless told otherwise, "SMALLBUTTONS" (12)
// with WIDGET_SMALL_SHEET, or any sheet the caller gives ("CHECKBOX"). Each
// column holds the on image above the off image. The owner hears of a button
// on release, sees it at its new value then, and may refuse the change.
class CButton : public CWidget {
public:
  CButton();

  // A sheet with its column count and the column to show; null means
  // "LIGHTS" with 3 columns. The hit rectangle follows the sheet.
  void SetSheet(CSurface* sheet, int columns, int style);
  // WIDGET_SMALL_SHEET switches to "SMALLBUTTONS" (and the hit rectangle with
  // it); a style beyond the sheet becomes 0.
  void SetFlags(uint16_t flags) override;
  void SetStyle(int style) override { m_Style = style; }
  // Centre; the hit rectangle is the frame's size around it.
  void SetPosition(int x, int y);
  // Clamps and stores without telling the owner; false when nothing changed.
  bool SetValue(float v);
  void SetLabel(const char* label) { m_Label = label ? label : ""; }

  // Toggles a toggle button, else shows it down (1) or up (0).
  int Press(int down) override;
  // Tells the owner; a refusal restores the value from before the press.
  // Buttons that are neither toggles nor radio buttons then pop back to 0.
  void Release() override;
  void Draw(CSurface* surface) override;
  int Kind() override { return PARAM_KIND_BUTTON; }
  // The frame, and the label's text beside or below it with the gap between.
  bool Hits(int x, int y) const override;
  bool Describe(char* text, int size) override;

  CSurface& Sheet() const { return m_Sheet ? *m_Sheet : GetWidgetSkin(m_Skin); }
  // One frame of the sheet: a column, half the sheet's height.
  int FrameWidth() const;
  int FrameHeight() const;

  const char* m_Label = "";
  int m_Columns = 3;
  int m_Style = 0;
  double m_SavedValue = 0.0;  // the value before the press

private:
  CSurface* m_Sheet = nullptr;  // a caller's sheet, or null for the skin below
  WidgetSkin m_Skin = WidgetSkin::Lights;
};
