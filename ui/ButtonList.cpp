/*
 * Keeps push buttons in a fixed array, finds the one under a point and paints them. AddButton
 * fills the next free slot with standard colours, which a caller can then change through Button().
 * HitTest and DrawAll walk the slots in the order of adding, so where buttons overlap the earlier
 * one takes the tap while the later one is painted on top.
 */
#include "ui/ButtonList.h"

#include "gfx/Blit.h"
#include "gfx/BitmapFont.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/UiResources.h"

bool CButtonList::AddButton(int id, const char* label, int x, int y, int w, int h, uint8_t flags) {
  if (m_Count >= kMaxPushButtons) return false;
  PushButton& button = m_Buttons[m_Count++];
  // Clear resets only the count, so the slot may still hold an earlier button; this puts every
  // field back to its default.
  button = PushButton();
  button.m_Left = x;
  button.m_Top = y;
  button.m_Right = x + w;
  button.m_Bottom = y + h;
  button.m_Flags = flags;
  // Kept in 16 bits: ids from 0 to 65535 come back unchanged.
  button.m_Id = static_cast<uint16_t>(id);
  button.m_TextColour = MakeColour(0, 0, 0);
  button.m_FaceColour = MakeColour(192, 192, 192);
  button.m_BorderColour = MakeColour(0, 0, 0);
  button.m_AltTextColour = MakeColour(128, 128, 128);
  // Only the pointer is kept, so the text must live as long as the button is drawn.
  button.m_Label = label;
  return true;
}

int CButtonList::HitTest(int x, int y) const {
  for (int i = 0; i < m_Count; ++i) {
    const PushButton& b = m_Buttons[i];
    // A button at x = 10 with w = 20 takes 10 to 29, so a neighbour starting at 30 shares no pixel
    // with it.
    if (x >= b.m_Left && x < b.m_Right && y >= b.m_Top && y < b.m_Bottom) return i + 1;
  }
  return 0;
}

void CButtonList::DrawAll(CSurface& screen) const {
  for (int i = 0; i < m_Count; ++i) DrawButton(m_Buttons[i], screen);
}

void CButtonList::DrawButton(const PushButton& button, CSurface& screen) const {
  const int l = button.m_Left, t = button.m_Top, r = button.m_Right, b = button.m_Bottom;
  if (!(button.m_Flags & (BUTTON_INVISIBLE | BUTTON_NO_FACE | BUTTON_NO_FACE_2))) {
    screen.FillRect(l, t, r, b, button.m_FaceColour);
    screen.FrameRect(l, t, r, b, button.m_BorderColour);
    if (!(button.m_Flags & BUTTON_FLAT)) {
      uint16_t shadow = MakeColour(64, 64, 64);
      uint16_t shade = MakeColour(128, 128, 128);
      uint16_t light = MakeColour(255, 255, 255);
      screen.HLine(l + 1, b - 1, r - l - 1, shadow);
      screen.VLine(r - 1, t + 1, b - t - 1, shadow);
      screen.HLine(l + 2, b - 2, r - l - 3, shade);
      screen.VLine(r - 2, t + 2, b - t - 3, shade);
      screen.HLine(l + 1, t + 1, r - l - 2, light);
      screen.VLine(l + 1, t + 1, b - t - 2, light);
    }
  }
  // The two no-face flags skip only the painting above and still get a label; an invisible button
  // ends here.
  if (button.m_Flags & BUTTON_INVISIBLE) return;
  const CBitmapFont& font = GetUiFont(UiFont::Button);
  // A label 40 wide in a button 60 wide starts 10 pixels in. A label wider than the button sticks
  // out on both sides.
  int x = l + (r - l - font.TextWidth(button.m_Label)) / 2;
  int y = t + (b - t - font.Height()) / 2;
  uint16_t colour = (button.m_Flags & BUTTON_ALT_TEXT) ? button.m_AltTextColour : button.m_TextColour;
  font.DrawText(screen, x, y, button.m_Label, colour, BLIT_STENCIL);
}
