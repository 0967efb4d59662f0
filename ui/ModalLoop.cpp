#include "ui/ModalLoop.h"

#include <atomic>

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

namespace {
std::atomic<ModalEndCheck> s_EndCheck{nullptr};
bool s_Interrupted = false;  // main thread only
int s_ModalDepth = 0;        // main thread only

struct ModalDepthGuard {
  ModalDepthGuard() { ++s_ModalDepth; }
  ~ModalDepthGuard() { --s_ModalDepth; }
};

bool RunUntilAnswered(CModalView& view) {
  ModalDepthGuard depth;
  for (;;) {
    if (WindowGone() || ModalEndRequested()) return false;
    PumpWindowEvents();
    Message message;
    while (PeekThreadMessage(&message) || WaitThreadMessage(&message, kPumpIntervalMs)) {
      if (message.message == MSG_QUIT || message.message == MSG_CLOSE) {
        PostThreadMessage(GetCurrentThreadId(), message.message, message.wParam, message.lParam);
        return false;
      }
      if (view.HandleMessage(message) == ModalStep::Done) return true;
      if (ModalEndRequested()) return false;
      PumpWindowEvents();
    }
  }
}
}  // namespace

int ModalDepth() { return s_ModalDepth; }

bool RunModalLoop(CModalView& view) {
  const bool answered = RunUntilAnswered(view);
  s_Interrupted = !answered;
  return answered;
}

bool ModalLoopInterrupted() { return s_Interrupted; }

void SetModalEndCheck(ModalEndCheck check) { s_EndCheck.store(check); }

bool ModalEndRequested() {
  const ModalEndCheck check = s_EndCheck.load();
  return check && check();
}

bool BeginModalDraw(CScreenSurface& screen) {
  if (screen.m_hWnd && !screen.m_hWnd->IsOpen()) return false;
  return screen.BeginDraw();
}
