#pragma once
#include <cstdint>

#include "gfx/Surface.h"
#include "ui/ModalLoop.h"

class CScreenSurface;

// What a dialog makes of one input message.
enum class DialogReaction { None, Redraw, Done };

// A dialog the program draws itself, on top of what the screen showed when
// it opened, and runs as a modal loop: keys, typed characters and the stylus
// go to the dialog, a focus regained or a redraw request draws it again,
// other messages go on to the window procedure. When it closes, the picture
// behind it comes back; when the window is closing, nothing more is drawn.
class CDrawnDialog : public CModalView {
public:
  explicit CDrawnDialog(CScreenSurface& screen) : m_Screen(screen) {}

  // Start, the modal loop, Finish. False when the loop ended on the quit
  // message or the window's close request (no choice made).
  bool Run();
  // Keeps what the screen shows and draws the first frame.
  void Start();
  // Puts the kept picture back on the screen.
  void Finish();
  // Draws the dialog in a frame of its own (nothing while the display is away).
  void Redraw();

  ModalStep HandleMessage(const Message& message) final;

protected:
  virtual void Paint(CSurface& surface) = 0;
  virtual DialogReaction OnKey(int vk) = 0;
  virtual DialogReaction OnChar(char c) = 0;
  virtual DialogReaction OnStylus(uint32_t message, int x, int y) = 0;
  // Whole wheel steps, positive away from the user.
  virtual DialogReaction OnWheel(int) { return DialogReaction::None; }

  CScreenSurface& Screen() { return m_Screen; }
  // What the screen showed when the dialog opened (empty when the display
  // was away then).
  const CSurface& Background() const { return m_Background; }

private:
  CScreenSurface& m_Screen;
  CSurface m_Background;
};
