#include "ui/Toolbar.h"

#include "gfx/Blit.h"
#include "gfx/Surface.h"

void CToolbar::Init(CSurface* image, int x, int y, int buttonWidth) {
  m_Image = image;
  m_X = x;
  m_Y = y;
  m_Width = buttonWidth;
  m_Count = 0;
}
void CToolbar::AddButton(int id, int imageIndex, int flags) {
  if (m_Count >= kMaxButtons) return;
  m_Ids[m_Count] = id;
  m_Images[m_Count] = imageIndex;
  m_Flags[m_Count] = flags;
  ++m_Count;
}
int CToolbar::FindButton(int id) const {
  for (int i = 0; i < m_Count; ++i)
    if (m_Ids[i] == id) return i;
  return -1;
}
bool CToolbar::HasFlag(int index, int flag) const { return index >= 0 && index < m_Count && (m_Flags[index] & flag); }
void CToolbar::SetFlag(int index, int flag) {
  if (index >= 0 && index < m_Count) m_Flags[index] |= flag;
}
void CToolbar::ClearFlag(int index, int flag) {
  if (index >= 0 && index < m_Count) m_Flags[index] &= ~flag;
}
int CToolbar::ButtonHeight() const { return m_Image ? m_Image->m_Height / 2 : 0; }
int CToolbar::HitTest(int x, int y) const {
  if (m_Width <= 0 || x < m_X || x >= m_X + m_Count * m_Width || y < m_Y || y > m_Y + ButtonHeight()) return 0;
  return (x - m_X) / m_Width + 1;
}
int CToolbar::Click(int index) {
  int i = index - 1;
  if (i < 0 || i >= m_Count) return 0;
  bool wasPressed = m_Flags[i] & TOOLBAR_PRESSED;
  if (m_Flags[i] & TOOLBAR_RADIO) {
    int first = 0, last = m_Count - 1;
    for (int j = i; j >= 0; --j)
      if (m_Flags[j] & TOOLBAR_GROUP) {
        first = j;
        break;
      }
    for (int j = i + 1; j < m_Count; ++j)
      if (m_Flags[j] & TOOLBAR_GROUP) {
        last = j - 1;
        break;
      }
    for (int j = first; j <= last; ++j)
      if (m_Flags[j] & TOOLBAR_RADIO) m_Flags[j] &= ~TOOLBAR_PRESSED;
  }
  if (m_Flags[i] & TOOLBAR_TOGGLE) {
    if (wasPressed) m_Flags[i] &= ~TOOLBAR_PRESSED;
    else m_Flags[i] |= TOOLBAR_PRESSED;
  } else if (!(m_Flags[i] & TOOLBAR_MOMENTARY)) {
    m_Flags[i] |= TOOLBAR_PRESSED;
  }
  return m_Ids[i];
}
int CToolbar::Pick(int x, int y) {
  int index = HitTest(x, y);
  return index ? Click(index) : 0;
}
void CToolbar::Draw(CSurface& screen) const {
  if (!m_Image) return;
  int h = ButtonHeight();
  for (int i = 0; i < m_Count; ++i)
    Blit(screen, m_X + i * m_Width, m_Y, m_Width, h, *m_Image, m_Images[i] * m_Width,
         (m_Flags[i] & TOOLBAR_PRESSED) ? h : 0, BLIT_COPY);
}
