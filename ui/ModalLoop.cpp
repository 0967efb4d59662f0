#include "ui/ModalLoop.h"

#include "gfx/ScreenSurface.h"
#include "platform/InputMessages.h"
#include "platform/Window.h"

namespace {
// How long one wait for a message lasts before the window is pumped again.
constexpr uint32_t kPumpIntervalMs = 5;
}  // namespace

namespace {
// A window that has closed sends no more input: waiting for it would hang.
bool WindowGone() {
  CWindow* window = GetMainWindow();
  return window && !window->IsOpen();
}
}  // namespace

bool RunModalLoop(CModalView& view) {
  for (;;) {
    if (WindowGone()) return false;
    PumpWindowEvents();
    Message message;
    while (PeekThreadMessage(&message) || WaitThreadMessage(&message, kPumpIntervalMs)) {
      if (message.message == MSG_QUIT || message.message == MSG_CLOSE) {
        PostThreadMessage(GetCurrentThreadId(), message.message, message.wParam, message.lParam);
        return false;
      }
      if (view.HandleMessage(message) == ModalStep::Done) return true;
      PumpWindowEvents();
    }
  }
}

bool BeginModalDraw(CScreenSurface& screen) {
  if (screen.m_hWnd && !screen.m_hWnd->IsOpen()) return false;
  return screen.BeginDraw();
}
