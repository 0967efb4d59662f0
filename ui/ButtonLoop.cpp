/*
 * Turns a button list into a modal choice. The view answers each message with Continue or Done,
 * and a listed key or a completed tap stores m_Result before returning Done. RunButtonLoop reads
 * that result only when RunModalLoop returns true. A stylus press just sets a flag; the button is
 * chosen by where the release falls.
 */
#include "ui/ButtonLoop.h"

#include "platform/InputMessages.h"
#include "platform/Window.h"
#include "ui/ButtonList.h"
#include "ui/KeyTable.h"
#include "ui/ModalLoop.h"

namespace {
class CButtonLoopView : public CModalView {
public:
  explicit CButtonLoopView(const CButtonList& buttons) : m_Buttons(buttons) {}

  ModalStep HandleMessage(const Message& message) override {
    switch (message.message) {
      case MSG_KEY_DOWN: return HandleKey(static_cast<int>(message.wParam));
      case MSG_STYLUS_DOWN: m_Pressed = true; return ModalStep::Continue;
      case MSG_STYLUS_MOVE: return ModalStep::Continue;
      case MSG_STYLUS_UP: return HandleRelease(message.lParam);
      default: DispatchWindowMessage(message); return ModalStep::Continue;
    }
  }
  int Result() const { return m_Result; }

private:
  ModalStep HandleKey(int vk) {
    const KeyList& keys = PlatformDefaultKeys();
    for (int slot = 0; slot < kKeyListSize; ++slot) {
      if (keys.keys[slot] != vk) continue;
      // Relies on the key list starting with up, down, left, right: slot 2 gives 1002, which is
      // BUTTON_LOOP_LEFT. Slots after KEY_SLOT_RIGHT give 0.
      m_Result = slot <= KEY_SLOT_RIGHT ? BUTTON_LOOP_UP + slot : 0;
      return ModalStep::Done;
    }
    return ModalStep::Continue;
  }

  ModalStep HandleRelease(intptr_t position) {
    bool pressed = m_Pressed;
    // Cleared before the early returns, so a release beside the buttons also uses up its press.
    m_Pressed = false;
    if (!pressed) return ModalStep::Continue;
    int hit = m_Buttons.HitTest(PositionX(position), PositionY(position));
    if (hit == 0) return ModalStep::Continue;
    // HitTest counts from 1 to keep 0 for a miss, while Button() counts from 0.
    m_Result = m_Buttons.Button(hit - 1).m_Id;
    return ModalStep::Done;
  }

  const CButtonList& m_Buttons;
  bool m_Pressed = false;
  int m_Result = 0;
};
}  // namespace

int RunButtonLoop(const CButtonList& buttons) {
  CButtonLoopView view(buttons);
  return RunModalLoop(view) ? view.Result() : 0;
}
