#include "ui/WidgetList.h"

#include "ui/Widget.h"

void CWidgetList::Clear() {
  m_Count = 0;
  m_Pressed = 0;
  m_PressX = m_PressY = 0;
  m_PressValue = 0.0f;
  for (CWidget*& widget : m_Widgets) widget = nullptr;
}

void CWidgetList::Add(CWidget* widget) {
  if (!widget || m_Count >= kCapacity) return;
  m_Widgets[m_Count++] = widget;
  if (widget->m_Owner) widget->m_Owner->BindWidget(this, widget);
}

int CWidgetList::HitTest(int x, int y) {
  for (int i = m_Count - 1; i >= 0; --i) {
    CWidget* widget = m_Widgets[i];
    if (widget && !widget->IsHidden() && widget->Hits(x, y)) return i + 1;
  }
  return 0;
}

// The stylus stays with the window while it is down (the platform window
// captures it), so moves and the release outside the list still arrive here.
bool CWidgetList::StylusDown(CSurface* surface, int x, int y) {
  m_Pressed = HitTest(x, y);
  if (m_Pressed == 0) return false;
  CWidget* widget = m_Widgets[m_Pressed - 1];
  m_PressX = x;
  m_PressY = y;
  m_PressValue = widget->m_Value;
  Draw(surface);
  if (widget->Kind() == PARAM_KIND_BUTTON && (widget->m_Flags & WIDGET_RADIO)) ClearRadioGroup(m_Pressed - 1);
  widget->Press(1);
  return true;
}

bool CWidgetList::StylusMove(int x, int y) {
  CWidget* widget = Pressed();
  if (!widget || (x == m_PressX && y == m_PressY)) return false;
  return widget->Drag(m_PressValue, m_PressX - x, m_PressY - y) != 0;
}

void CWidgetList::StylusUp(CSurface* surface) {
  CWidget* widget = Pressed();
  // The press ends before the owner hears of it: its handler may rebuild
  // this list or run a modal loop that presses again.
  m_Pressed = 0;
  if (widget) widget->Release();
  Draw(surface);
}

void CWidgetList::Draw(CSurface* surface) {
  if (!surface) return;
  for (int i = 0; i < m_Count; ++i)
    if (m_Widgets[i] && !m_Widgets[i]->IsHidden()) m_Widgets[i]->Draw(surface);
}

int CWidgetList::CountKind(int kind) {
  int count = 0;
  for (int i = 0; i < m_Count; ++i)
    if (m_Widgets[i] && m_Widgets[i]->Kind() == kind) ++count;
  return count;
}

float CWidgetList::ValueOf(int id) {
  for (int i = 0; i < m_Count; ++i)
    if (m_Widgets[i] && m_Widgets[i]->m_Id == id) return m_Widgets[i]->m_Value;
  return -1.0f;
}

bool CWidgetList::SetValueOf(int id, float value) {
  for (int i = 0; i < m_Count; ++i) {
    if (m_Widgets[i] && m_Widgets[i]->m_Id == id) {
      m_Widgets[i]->m_Value = value;
      return true;
    }
  }
  return false;
}

// A radio group runs from the nearest widget at or before the pressed one
// that starts a group (WIDGET_GROUP_START, whatever its kind) up to the next
// one. Only the group's radio buttons go off: a knob or a plain button that
// stands inside the range keeps its value.
void CWidgetList::ClearRadioGroup(int pressed) {
  int first = pressed;
  while (first > 0 && !(m_Widgets[first]->m_Flags & WIDGET_GROUP_START)) --first;
  int end = pressed + 1;
  while (end < m_Count && m_Widgets[end] && !(m_Widgets[end]->m_Flags & WIDGET_GROUP_START)) ++end;
  for (int i = first; i < end; ++i) {
    CWidget* widget = m_Widgets[i];
    if (i != pressed && widget && widget->Kind() == PARAM_KIND_BUTTON && (widget->m_Flags & WIDGET_RADIO))
      widget->m_Value = 0.0f;
  }
}
