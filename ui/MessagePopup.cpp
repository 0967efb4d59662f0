#include "ui/MessagePopup.h"

#include <algorithm>
#include <cstring>

#include "gfx/Blit.h"
#include "gfx/BitmapFont.h"
#include "gfx/Colour.h"
#include "gfx/ScreenSurface.h"
#include "ui/ButtonLoop.h"
#include "ui/ModalLoop.h"
#include "ui/PopupDrawing.h"
#include "ui/UiResources.h"

namespace {
constexpr int kButtonWidth = 190;
constexpr int kFrameMargin = 10;
// Up to 8 buttons stand 28 pixels apart; more get smaller and closer.
constexpr int kFewItems = 8;
constexpr int kButtonHeight = 21, kPitch = 28;
constexpr int kSmallButtonHeight = 19, kSmallPitch = 25;
constexpr int kTitleHeight = 20;
constexpr int kTitleAboveButtons = 6;
// The frame's two border lines sit outside it: keep them on the screen.
constexpr int kBorder = 2;
}  // namespace

bool CMessagePopup::Layout(int screenWidth, int screenHeight, const char* title, const char* menuString) {
  std::strncpy(m_Title, title ? title : "", kMaxTitle);
  m_Title[kMaxTitle] = '\0';
  m_Buttons.Clear();
  int n = m_Items.Parse(menuString, kPopupMaxItems, kPopupMaxChars);
  if (n == 0) return false;

  m_ButtonHeight = n <= kFewItems ? kButtonHeight : kSmallButtonHeight;
  m_Pitch = n <= kFewItems ? kPitch : kSmallPitch;
  m_TitleHeight = m_Title[0] ? kTitleHeight : 0;
  int x = (screenWidth - kButtonWidth) >> 1;
  m_FirstY = ((1 - n) * m_Pitch + screenHeight - m_ButtonHeight) / 2 + m_TitleHeight / 2;
  for (int i = 0; i < n; ++i)
    m_Buttons.AddButton(i + 1, m_Items.Label(i), x, m_FirstY + i * m_Pitch, kButtonWidth, m_ButtonHeight, 0);

  // Twelve buttons and a title are a little taller than the screen: the
  // frame and the title are cut to it, the buttons always fit.
  m_FrameLeft = std::max(x - kFrameMargin, kBorder);
  m_FrameTop = std::max(m_FirstY - m_TitleHeight - kFrameMargin, kBorder);
  m_FrameRight = std::min(x + kButtonWidth + kFrameMargin, screenWidth - kBorder);
  m_FrameBottom =
      std::min(m_FirstY + (n - 1) * m_Pitch + m_ButtonHeight + kFrameMargin, screenHeight - kBorder);
  m_TitleY = std::max(m_FirstY - m_TitleHeight - kTitleAboveButtons, m_FrameTop);
  return true;
}

void CMessagePopup::Draw(CSurface& screen) const {
  const int l = m_FrameLeft, t = m_FrameTop, r = m_FrameRight, b = m_FrameBottom;
  DrawPopupFrame(screen, l, t, r, b);
  if (m_Title[0]) GetUiFont(UiFont::Menu).DrawText(screen, -1, m_TitleY, m_Title, 0, BLIT_KEYED);
  m_Buttons.DrawAll(screen);
}

int CMessagePopup::Show(CScreenSurface& screen, const char* title, const char* menuString, int flags) {
  if (!Layout(screen.m_Width, screen.m_Height, title, menuString)) return 0;
  // Nothing is drawn, or saved, without a display to draw into.
  if (BeginModalDraw(screen)) {
    m_Saved.CopyFrom(screen);
    m_Dimmed.CopyFrom(screen);
    Darken(m_Dimmed);
    CopyPicture(screen, m_Dimmed);
    screen.EndDraw();
  }
  int chosen = 0;
  if (flags & POPUP_SHOW_BUTTONS) {
    if (BeginModalDraw(screen)) {
      CopyPicture(screen, m_Dimmed);
      Draw(screen);
      screen.EndDraw();
    }
    chosen = RunButtonLoop(m_Buttons);
  }
  CopyPicture(screen, m_Saved);
  // Buttons carry their position (1-based); the answer is the item's own id.
  return chosen >= 1 && chosen <= m_Items.Count() ? m_Items.Id(chosen - 1) : 0;
}
