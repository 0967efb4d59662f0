/*
 * Keeps a long task on the main thread visible and stoppable. Open saves the screen and a darkened
 * copy of it; each Update then reads the waiting input and, when a frame is due, redraws over the
 * darkened copy. Stopping is only a flag that Update reports, so the task must end its own work.
 * Messages the popup does not consume collect in m_Kept until Close restores the picture and posts
 * them again.
 */
#include "ui/ProgressPopup.h"

#include <algorithm>
#include <cstring>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/ScreenSurface.h"
#include "platform/InputMessages.h"
#include "platform/Window.h"
#include "ui/ModalLoop.h"
#include "ui/PopupDrawing.h"
#include "ui/UiResources.h"

namespace {
constexpr int kFrameWidth = 200, kFrameHeight = 96;
constexpr int kMargin = 12;
constexpr int kTitleTop = 8;
constexpr int kBarTop = 34, kBarHeight = 12;
constexpr int kButtonWidth = 90, kButtonHeight = 21, kButtonTop = 60;
// Nonzero, because a HitTest result of 0 is taken as no button hit.
constexpr int kCancel = 1;
}  // namespace

void CProgressPopup::Layout(int screenWidth, int screenHeight) {
  m_FrameLeft = (screenWidth - kFrameWidth) / 2;
  m_FrameTop = (screenHeight - kFrameHeight) / 2;
  m_FrameRight = m_FrameLeft + kFrameWidth;
  m_FrameBottom = m_FrameTop + kFrameHeight;
  m_TitleY = m_FrameTop + kTitleTop;
  m_BarLeft = m_FrameLeft + kMargin;
  m_BarRight = m_FrameRight - kMargin;
  m_BarTop = m_FrameTop + kBarTop;
  m_BarBottom = m_BarTop + kBarHeight;
  m_Buttons.Clear();
  m_Buttons.AddButton(kCancel, "Cancel", (screenWidth - kButtonWidth) / 2, m_FrameTop + kButtonTop, kButtonWidth,
                      kButtonHeight, 0);
}

void CProgressPopup::Draw(CSurface& screen, double fraction) const {
  const int l = m_FrameLeft, t = m_FrameTop, r = m_FrameRight, b = m_FrameBottom;
  DrawPopupFrame(screen, l, t, r, b);
  if (m_Title[0]) GetUiFont(UiFont::Menu).DrawText(screen, -1, m_TitleY, m_Title, 0, BLIT_KEYED);
  // The bar: a sunken trough, filled from the left as the work goes on.
  screen.FillRect(m_BarLeft, m_BarTop, m_BarRight, m_BarBottom, MakeColour(0, 0, 64));
  const double done = std::clamp(fraction, 0.0, 1.0);
  // Adding 0.5 rounds to the nearest pixel: the bar is 200 - 2 * 12 = 176 wide, so 0.5 fills 88
  // pixels and 0.002 fills none.
  const int filled = m_BarLeft + static_cast<int>(done * (m_BarRight - m_BarLeft) + 0.5);
  if (filled > m_BarLeft) screen.FillRect(m_BarLeft, m_BarTop, filled, m_BarBottom, MakeColour(0, 255, 255));
  screen.FrameRect(m_BarLeft - 1, m_BarTop - 1, m_BarRight, m_BarBottom, MakeColour(0, 0, 255));
  m_Buttons.DrawAll(screen);
}

void CProgressPopup::Open(const char* title) {
  std::strncpy(m_Title, title ? title : "", kMaxTitle);
  // strncpy adds no terminator when the title has 31 characters or more.
  m_Title[kMaxTitle] = '\0';
  m_Stop = false;
  m_Pressed = false;
  m_Kept.clear();
  Layout(m_Screen.m_Width, m_Screen.m_Height);
  if (BeginModalDraw(m_Screen)) {
    m_Saved.CopyFrom(m_Screen);
    m_Dimmed.CopyFrom(m_Screen);
    Darken(m_Dimmed);
    m_Screen.EndDraw();
  }
  m_Open = true;
  DrawNow(0.0);
}

bool CProgressPopup::Update(double fraction) {
  if (!m_Open) return !m_Stop;
  ReadInput();
  const auto now = std::chrono::steady_clock::now();
  // Input is read on every call while open, but drawing waits until 40 ms have passed, so frequent
  // calls stay cheap.
  if (now - m_LastFrame >= std::chrono::milliseconds(kFrameMs)) DrawNow(fraction);
  return !m_Stop;
}

void CProgressPopup::Close() {
  // The destructor calls Close too; this keeps a second call from drawing or posting again.
  if (!m_Open) return;
  m_Open = false;
  if (BeginModalDraw(m_Screen)) {
    CopyPicture(m_Screen, m_Saved);
    m_Screen.EndDraw();
  }
  for (const Message& message : m_Kept)
    PostThreadMessage(GetCurrentThreadId(), message.message, message.wParam, message.lParam);
  m_Kept.clear();
}

void CProgressPopup::DrawNow(double fraction) {
  // Stamped before the display check, so a failed draw also waits a full interval before the next
  // try.
  m_LastFrame = std::chrono::steady_clock::now();
  if (!BeginModalDraw(m_Screen)) return;
  CopyPicture(m_Screen, m_Dimmed);
  Draw(m_Screen, fraction);
  m_Screen.EndDraw();
}

void CProgressPopup::ReadInput() {
  if (ModalEndRequested()) m_Stop = true;
  PumpWindowEvents();
  Message message;
  while (PeekThreadMessage(&message)) HandleMessage(message);
}

void CProgressPopup::HandleMessage(const Message& message) {
  switch (message.message) {
    case MSG_KEY_DOWN:
      if (static_cast<int>(message.wParam) == VK_ESCAPE) m_Stop = true;
      return;
    // A tap counts only when it goes down and comes up on the button; sliding off before release
    // cancels it.
    case MSG_STYLUS_DOWN: m_Pressed = m_Buttons.HitTest(PositionX(message.lParam), PositionY(message.lParam)) != 0; return;
    case MSG_STYLUS_UP:
      if (m_Pressed && m_Buttons.HitTest(PositionX(message.lParam), PositionY(message.lParam)) != 0) m_Stop = true;
      m_Pressed = false;
      return;
    case MSG_CHAR:
    case MSG_STYLUS_MOVE:
    case MSG_MOUSE_WHEEL: return;  // input meant for the popup alone
    case MSG_KEY_UP: break;  // the studio may be holding that key (a note, a modifier)
    // Stops the work and still reaches m_Kept, so the main loop receives the request after Close.
    case MSG_QUIT:
    case MSG_CLOSE: m_Stop = true; break;
    default: break;
  }
  m_Kept.push_back(message);
}
