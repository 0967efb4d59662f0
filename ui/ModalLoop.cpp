#include "ui/ModalLoop.h"

#include "platform/InputMessages.h"
#include "platform/Window.h"

namespace {
// How long one wait for a message lasts before the window is pumped again.
constexpr uint32_t kPumpIntervalMs = 5;
}  // namespace

bool RunModalLoop(CModalView& view) {
  for (;;) {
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
