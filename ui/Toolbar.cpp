/*
 * Keeps a row of equal-width buttons whose look and click behaviour come from flag bits, and draws
 * them from one shared image. A click runs from Pick through HitTest, which counts from 1 so that
 * 0 can mean a miss, to Click, which updates the pressed bits and returns the id. Init empties the
 * strip, so buttons are added after it.
 */
#include "ui/Toolbar.h"

#include "gfx/Blit.h"
#include "gfx/Surface.h"

void CToolbar::Init(CSurface* image, int x, int y, int buttonWidth) {
  m_Image = image;
  m_X = x;
  m_Y = y;
  m_ButtonWidth = buttonWidth;
  m_Count.store(0);
}

void CToolbar::AddButton(int id, int imageIndex, int32_t flags) {
  int count = Count();
  if (count >= kToolbarMaxButtons) return;
  Button& button = m_Buttons[count];
  button.id = id;
  button.imageIndex = imageIndex;
  button.flags.store(flags);
  m_Count.store(count + 1);
}

int CToolbar::FindButton(int id) const {
  for (int i = 0; i < Count(); ++i)
    if (m_Buttons[i].id == id) return i;
  return -1;
}

bool CToolbar::HasFlag(int index, int32_t flag) const {
  return IsButton(index) && (m_Buttons[index].flags.load() & flag) != 0;
}

void CToolbar::SetFlag(int index, int32_t flag) {
  if (IsButton(index)) m_Buttons[index].flags.fetch_or(flag);
}

void CToolbar::ClearFlag(int index, int32_t flag) {
  if (IsButton(index)) m_Buttons[index].flags.fetch_and(~flag);
}

int CToolbar::ButtonHeight() const { return m_Image ? m_Image->m_Height / 2 : 0; }

int CToolbar::HitTest(int x, int y) const {
  // The bottom edge counts as inside, the right end does not.
  int64_t right = m_X + static_cast<int64_t>(Count()) * m_ButtonWidth;
  // The width test guards the division below. With m_X 10, width 20 and three buttons, right is 70
  // and x = 69 gives 59 / 20 + 1 = 3.
  if (m_ButtonWidth <= 0 || x < m_X || x >= right || y < m_Y || y > m_Y + ButtonHeight()) return 0;
  return (x - m_X) / m_ButtonWidth + 1;
}

void CToolbar::ReleaseRadioGroup(int index) {
  int first = 0;
  for (int i = index; i >= 0; --i)
    if (HasFlag(i, TOOLBAR_GROUP)) {
      first = i;
      break;
    }
  for (int i = first; i < Count(); ++i) {
    // The i > index test lets the loop pass the flag that opens this group; only a later one ends
    // it.
    if (i > index && HasFlag(i, TOOLBAR_GROUP)) break;
    if (HasFlag(i, TOOLBAR_RADIO)) ClearFlag(i, TOOLBAR_PRESSED);
  }
}

int CToolbar::Click(int number) {
  int index = number - 1;
  if (!IsButton(index)) return 0;
  // Read before the group is released, since that clears this button too; a radio button that also
  // toggles can thus be switched off by a second click.
  bool wasPressed = HasFlag(index, TOOLBAR_PRESSED);
  if (HasFlag(index, TOOLBAR_RADIO)) ReleaseRadioGroup(index);
  if (HasFlag(index, TOOLBAR_TOGGLE)) {
    if (wasPressed)
      ClearFlag(index, TOOLBAR_PRESSED);
    else
      SetFlag(index, TOOLBAR_PRESSED);
  } else if (!HasFlag(index, TOOLBAR_MOMENTARY)) {
    SetFlag(index, TOOLBAR_PRESSED);
  }
  return m_Buttons[index].id;
}

int CToolbar::Pick(int x, int y) {
  int hit = HitTest(x, y);
  return hit ? Click(hit) : 0;
}

void CToolbar::Draw(CSurface& screen) const {
  if (!m_Image) return;
  int height = ButtonHeight();
  for (int i = 0; i < Count(); ++i) {
    // With an image 40 high, a pressed button is read from row 20 on.
    int sourceY = HasFlag(i, TOOLBAR_PRESSED) ? height : 0;
    Blit(screen, m_X + i * m_ButtonWidth, m_Y, m_ButtonWidth, height, *m_Image,
         m_Buttons[i].imageIndex * m_ButtonWidth, sourceY, BLIT_COPY);
  }
}
