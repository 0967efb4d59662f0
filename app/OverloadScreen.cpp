/*
 * Draws the picture once, then runs a modal loop whose view decides, message by message, when to
 * close.
 */
#include "app/OverloadScreen.h"

#include "gfx/Blit.h"
#include "gfx/Jpeg.h"
#include "gfx/ScreenSurface.h"
#include "platform/InputMessages.h"
#include "platform/Window.h"
#include "ui/ModalLoop.h"

namespace {
// The picture's one button.
constexpr int kButtonLeft = 50, kButtonTop = 282, kButtonWidth = 140, kButtonHeight = 28;

class COverloadView : public CModalView {
public:
  ModalStep HandleMessage(const Message& message) override {
    switch (message.message) {
      case MSG_KEY_DOWN: return ModalStep::Done;
      case MSG_STYLUS_DOWN: {
        int x = PositionX(message.lParam), y = PositionY(message.lParam);
        // The right and bottom edges are outside: x runs from 50 to 189 and y from 282 to 309.
        bool inside = x >= kButtonLeft && x < kButtonLeft + kButtonWidth && y >= kButtonTop &&
                      y < kButtonTop + kButtonHeight;
        return inside ? ModalStep::Done : ModalStep::Continue;
      }
      case MSG_KEY_UP:
      case MSG_STYLUS_MOVE:
      case MSG_STYLUS_UP: return ModalStep::Continue;
      // Messages other than keys and stylus still go to the window while the loop runs.
      default: DispatchWindowMessage(message); return ModalStep::Continue;
    }
  }
};
}  // namespace

void ShowOverloadScreen(CScreenSurface& screen) {
  CSurface picture;
  if (LoadJpegResource(picture, "CPU") && screen.BeginDraw()) {
    Blit(screen, 0, 0, picture.m_Width, picture.m_Height, picture, 0, 0, BLIT_COPY);
    screen.EndDraw();
  }
  // Runs even when the picture was not drawn, so a key or a tap is still awaited.
  COverloadView view;
  RunModalLoop(view);
}
