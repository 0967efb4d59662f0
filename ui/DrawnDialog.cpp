/*
 * Runs a self-drawn dialog from its first frame to its last. Run lets Start save and paint the
 * screen, then hands the object to RunModalLoop, whose messages come back through HandleMessage.
 * The derived class's handlers answer with a reaction, which becomes a repaint, the end of the
 * loop or nothing. m_Background links Start and Finish, so Start has to come first.
 */
#include "ui/DrawnDialog.h"

#include "gfx/Blit.h"
#include "gfx/ScreenSurface.h"
#include "platform/InputMessages.h"
#include "platform/Window.h"

bool CDrawnDialog::Run() {
  Start();
  bool chose = RunModalLoop(*this);
  if (chose) Finish();  // after a close request the window is going away
  return chose;
}

void CDrawnDialog::Start() {
  if (!m_Screen.BeginDraw()) return;
  // The copy must come before Paint, or Finish would put the dialog itself back on the screen.
  m_Background.CopyFrom(m_Screen);
  Paint(m_Screen);
  m_Screen.EndDraw();
}

void CDrawnDialog::Finish() {
  // The background is empty when Start could not begin a frame, and then there is no picture to
  // restore.
  if (m_Background.IsEmpty() || !m_Screen.BeginDraw()) return;
  Blit(m_Screen, 0, 0, m_Background.m_Width, m_Background.m_Height, m_Background, 0, 0, BLIT_COPY);
  m_Screen.EndDraw();
}

void CDrawnDialog::Redraw() {
  if (!m_Screen.BeginDraw()) return;
  Paint(m_Screen);
  m_Screen.EndDraw();
}

ModalStep CDrawnDialog::HandleMessage(const Message& message) {
  DialogReaction reaction = DialogReaction::None;
  switch (message.message) {
    case MSG_KEY_DOWN: reaction = OnKey(static_cast<int>(message.wParam)); break;
    case MSG_CHAR: reaction = OnChar(static_cast<char>(message.wParam)); break;
    case MSG_STYLUS_DOWN:
    case MSG_STYLUS_MOVE:
    case MSG_STYLUS_UP:
      reaction = OnStylus(message.message, PositionX(message.lParam), PositionY(message.lParam));
      break;
    case MSG_MOUSE_WHEEL: reaction = OnWheel(static_cast<int>(static_cast<intptr_t>(message.wParam))); break;
    case MSG_ACTIVATE: reaction = message.wParam ? DialogReaction::Redraw : DialogReaction::None; break;
    case MSG_REDRAW_REQUEST: reaction = DialogReaction::Redraw; break;
    // Input meant for the screens behind the dialog waits for none of them.
    case MSG_KEY_UP:
    case MSG_COMMAND:
    case MSG_TIMER:
    case MSG_APP_INPUT: break;
    default: DispatchWindowMessage(message); break;
  }
  if (reaction == DialogReaction::Done) return ModalStep::Done;
  if (reaction == DialogReaction::Redraw) Redraw();
  return ModalStep::Continue;
}
