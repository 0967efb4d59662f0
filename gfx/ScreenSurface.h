#pragma once
#include "gfx/Surface.h"

class CWindow;
class CDisplay;

// The surface that stands for the display. Between BeginDraw and EndDraw its
// pixels are the display's drawing buffer, which keeps its contents between
// frames; otherwise they are the buffer BeginDraw found (its own buffer until
// a BeginDraw inside an open pair hands it the display's for good).
class CScreenSurface : public CSurface {
public:
  CScreenSurface() = default;
  ~CScreenSurface() override;

  // Opens the display for the window and creates the surface's own buffer at
  // the display's size. A display that cannot be opened is reported with the
  // message box "GXOpenDisplay" / "Init Failed" and returns false.
  bool OpenDisplay(CWindow* window);
  // Releases the display; the surface keeps nothing that pointed into it.
  void CloseDisplay();
  // False, changing nothing, without a display or while it is suspended.
  bool BeginDraw();
  // Presents the frame and returns to the pixels BeginDraw replaced.
  void EndDraw();
  CDisplay* Display() const { return m_Display; }

  CWindow* m_hWnd = nullptr;
  bool m_Drawing = false;
  uint16_t* m_SavedPixels = nullptr;

private:
  CDisplay* m_Display = nullptr;
  uint16_t* m_OwnPixels = nullptr;  // what Create allocated, freed by CloseDisplay
};
