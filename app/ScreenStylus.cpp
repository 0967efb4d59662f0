#include "app/ScreenStylus.h"

#include "app/Studio.h"
#include "ui/WidgetList.h"

bool CScreenStylus::Down(int x, int y) {
  Reset();
  CScreen& screen = m_Studio.CurrentScreen();
  if (screen.StylusHook(x, y)) {
    m_Drawing = true;
    m_LastX = x;
    m_LastY = y;
    return true;
  }
  CWidgetList* widgets = screen.Widgets();
  // The frame after the input shows the press; nothing is drawn outside a frame.
  if (!widgets || !widgets->StylusDown(nullptr, x, y)) return false;
  m_Pressed = widgets;
  return true;
}

bool CScreenStylus::Move(int x, int y) {
  if (m_Drawing) {
    // Drawing edits whatever lies under the stylus; a point it already had changes nothing.
    if (x != m_LastX || y != m_LastY) m_Studio.CurrentScreen().StylusHook(x, y);
    m_LastX = x;
    m_LastY = y;
    return true;
  }
  if (!m_Pressed) return false;
  m_Pressed->StylusMove(x, y);
  return true;
}

bool CScreenStylus::Up() {
  CWidgetList* pressed = m_Pressed;
  const bool took = pressed || m_Drawing;
  Reset();
  // The owner hears of the release last: its handler may rebuild the list.
  if (pressed) pressed->StylusUp(nullptr);
  return took;
}

void CScreenStylus::Reset() {
  m_Pressed = nullptr;
  m_Drawing = false;
  m_LastX = m_LastY = -1;
}
