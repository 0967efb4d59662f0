#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "gfx/Surface.h"
#include "platform/MessageQueue.h"
#include "ui/ButtonList.h"

class CScreenSurface;

// A progress bar over the dimmed screen for long work on the main thread
// (an export): a title, the bar and a "Cancel" button. The work calls
// Update now and then; Update draws (a few times a second at most) and reads
// the input that has arrived, where Esc or a tap on "Cancel" asks the work to
// stop. Other messages wait until Close: the work finishes (or stops) before
// the main loop sees them, and a quit, the window's close request or the
// modal end check (ModalEndRequested) stops the work first. Main thread
// only; built on the stack for each task.
class CProgressPopup {
public:
  static constexpr int kFrameMs = 40;  // between two drawn frames

  explicit CProgressPopup(CScreenSurface& screen) : m_Screen(screen) {}
  ~CProgressPopup() { Close(); }
  CProgressPopup(const CProgressPopup&) = delete;
  CProgressPopup& operator=(const CProgressPopup&) = delete;

  // Dims the screen and shows the popup with an empty bar.
  void Open(const char* title);
  // Shows `fraction` (0..1) of the work done; false once the user asked to stop.
  bool Update(double fraction);
  // Puts the screen's picture back and hands the messages kept back to the
  // main loop, in their order.
  void Close();
  bool StopRequested() const { return m_Stop; }

  // Places the frame, the bar and the button for a screen of that size.
  void Layout(int screenWidth, int screenHeight);
  // Draws the frame, title, bar and button (the screen already dimmed).
  void Draw(CSurface& screen, double fraction) const;

  int BarLeft() const { return m_BarLeft; }
  int BarTop() const { return m_BarTop; }
  int BarRight() const { return m_BarRight; }
  int BarBottom() const { return m_BarBottom; }
  const CButtonList& Buttons() const { return m_Buttons; }

private:
  static constexpr int kMaxTitle = 31;

  void ReadInput();
  void HandleMessage(const Message& message);
  void DrawNow(double fraction);

  CScreenSurface& m_Screen;
  CButtonList m_Buttons;
  char m_Title[kMaxTitle + 1] = {};
  CSurface m_Saved;   // the screen as it was
  CSurface m_Dimmed;  // the same, darkened
  std::vector<Message> m_Kept;
  std::chrono::steady_clock::time_point m_LastFrame;
  bool m_Open = false;
  bool m_Stop = false;
  bool m_Pressed = false;
  int m_FrameLeft = 0, m_FrameTop = 0, m_FrameRight = 0, m_FrameBottom = 0;
  int m_TitleY = 0;
  int m_BarLeft = 0, m_BarTop = 0, m_BarRight = 0, m_BarBottom = 0;
};
