#pragma once
#include "platform/MessageQueue.h"

class CScreenSurface;

// What a modal view says after one message.
enum class ModalStep { Continue, Done };

// A popup, menu or dialog that runs its own message loop on the main thread:
// frames pause while it is open, audio plays on.
class CModalView {
public:
  virtual ~CModalView() = default;
  // One message of the main thread's queue (never the quit message or the
  // window's close request, which end the loop). Messages the view does not
  // use it drops, or hands on with DispatchWindowMessage.
  virtual ModalStep HandleMessage(const Message& message) = 0;
};

// Runs the view until it says Done (true). The quit message and the window's
// close request end the loop too: that message is posted again so that the
// main loop sees it, and the result is false (no choice); so is it when the
// main window has closed or the end check says so. Pumps the main window,
// waits for messages without spinning, never takes g_AudioLock.
bool RunModalLoop(CModalView& view);
// Whether the last modal loop ended without the view's answer (a quit, a
// close request, the window gone, the end check).
bool ModalLoopInterrupted();

// The application's word that every modal view must end at once, so that
// the main loop can serve a request that cannot wait (the program is asked
// to end). Asked in every pass of every modal loop and by long work's
// progress popup; it stays true until the main loop has served the request,
// so that views opened meanwhile end too. Null: none.
using ModalEndCheck = bool (*)();
void SetModalEndCheck(ModalEndCheck check);
bool ModalEndRequested();
// How many modal views are open now (0: the studio's own screens have the input).
int ModalDepth();

// BeginDraw for a modal view: false, drawing nothing, when the screen's
// window has closed or its display is closed or suspended. Pair a true
// result with EndDraw.
bool BeginModalDraw(CScreenSurface& screen);
