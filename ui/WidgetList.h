#pragma once

class CSurface;
class CWidget;

// The widgets of one screen, in drawing order: draws them and routes the
// stylus to them. The widget hit by a press gets every move and the release
// that follow, wherever the stylus goes. The list holds pointers only; the
// widgets belong to the page builder's pools or to a screen.
class CWidgetList {
public:
  static constexpr int kCapacity = 64;

  CWidgetList() { Clear(); }

  // Empties the list and forgets a press in progress.
  void Clear();
  // Appends (ignored when full) and lets the widget's owner bind it.
  void Add(CWidget* widget);
  // 1-based index of the topmost (last drawn) widget that is not hidden and
  // whose rectangle holds the point; 0 for none.
  int HitTest(int x, int y);

  // A press: the hit widget becomes the pressed one and its radio group is
  // cleared before it is pressed. False when no widget was hit. A surface,
  // when given, is redrawn.
  bool StylusDown(CSurface* surface, int x, int y);
  // Drags the pressed widget by the travel since the press; true when its
  // value changed.
  bool StylusMove(int x, int y);
  // Releases the pressed widget (its owner hears of it) and ends the press.
  void StylusUp(CSurface* surface);

  void Draw(CSurface* surface);
  // How many widgets report the kind (PARAM_KIND_*).
  int CountKind(int kind);
  // The first widget with the id, hidden or not; -1.0 when there is none.
  float ValueOf(int id);
  // Sets the value field of the first widget with the id (no clamping, no
  // owner call); false when there is none.
  bool SetValueOf(int id, float value);

  int Count() const { return m_Count; }
  // Widget i = 0..Count() - 1 in drawing order.
  CWidget* At(int i) const { return i >= 0 && i < m_Count ? m_Widgets[i] : nullptr; }
  // The pressed widget, or null.
  CWidget* Pressed() const { return m_Pressed > 0 ? m_Widgets[m_Pressed - 1] : nullptr; }

private:
  void ClearRadioGroup(int pressed);

  int m_Count = 0;
  int m_Pressed = 0;  // 1-based entry, 0 = none
  int m_PressX = 0, m_PressY = 0;
  float m_PressValue = 0.0f;  // the pressed widget's value at the press
  CWidget* m_Widgets[kCapacity];
};
