/*
 * Tracks one held button from press to release. Press stores its index, Move updates only whether
 * it looks sunken, and Release clears the hold and reports a click if the stylus is still on that
 * button. Draw reads the same two fields.
 */
#include "ui/DialogButtons.h"

#include <cstddef>

// Release returns 0 for no click, so an id of 0 could not be told apart from that.
void CDialogButtons::Add(const DialogRect& rect, const char* label, int id) { m_Buttons.push_back({rect, label, id}); }

const DialogRect& CDialogButtons::RectOf(int id) const {
  static const DialogRect kNone;
  for (const Button& button : m_Buttons)
    if (button.id == id) return button.rect;
  // An unknown id gets an empty rectangle, which contains no point.
  return kNone;
}

int CDialogButtons::IndexAt(int x, int y) const {
  for (size_t i = 0; i < m_Buttons.size(); ++i)
    if (m_Buttons[i].rect.Contains(x, y)) return static_cast<int>(i);
  return -1;
}

bool CDialogButtons::Press(int x, int y) {
  m_Held = IndexAt(x, y);
  m_Sunken = m_Held >= 0;
  return m_Held >= 0;
}

bool CDialogButtons::Move(int x, int y) {
  if (m_Held < 0) return false;
  // Sliding onto another button counts as off: the hold does not move to it, and sliding back
  // sinks the first one again.
  bool sunken = IndexAt(x, y) == m_Held;
  if (sunken == m_Sunken) return false;
  m_Sunken = sunken;
  return true;
}

int CDialogButtons::Release(int x, int y) {
  int held = m_Held;
  m_Held = -1;
  m_Sunken = false;
  if (held < 0 || IndexAt(x, y) != held) return 0;
  return m_Buttons[static_cast<size_t>(held)].id;
}

void CDialogButtons::Draw(CSurface& surface) const {
  for (size_t i = 0; i < m_Buttons.size(); ++i)
    DrawPushButton(surface, m_Buttons[i].rect, m_Buttons[i].label, m_Sunken && static_cast<int>(i) == m_Held);
}
