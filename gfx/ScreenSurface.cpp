/*
 * Lends the display's drawing buffer to the surface code by swapping m_Pixels: BeginDraw points it
 * at the display, EndDraw presents the frame and puts the saved pointer back. m_OwnPixels
 * remembers the allocated buffer, so CloseDisplay can free it whichever one is in use.
 */
#include "gfx/ScreenSurface.h"

#include "gfx/Colour.h"
#include "platform/Display.h"
#include "platform/DisplayProperties.h"
#include "platform/MessageBox.h"

// Must run before the base destructor, whose Free would delete the display's buffer if m_Pixels
// still pointed there.
CScreenSurface::~CScreenSurface() { CloseDisplay(); }

bool CScreenSurface::OpenDisplay(CWindow* window) {
  m_hWnd = window;
  CloseDisplay();
  const DisplayProperties& props = GetDisplayProperties();
  DisplayRequest request;
  request.orientation = 0;
  request.bufferMode = 1;
  m_Display = CDisplay::Create(window, &request);
  if (!m_Display) {
    ShowMessageBox("GXOpenDisplay", "Init Failed");
    return false;
  }
  int width = props.width > 0 ? props.width : request.width;
  int height = props.height > 0 ? props.height : request.height;
  if (Create(width, height)) m_OwnPixels = m_Pixels;
  return m_Pixels != nullptr;
}

void CScreenSurface::CloseDisplay() {
  // The display's buffer may be the one in use; only our own is freed.
  m_Pixels = m_OwnPixels;
  m_OwnPixels = nullptr;
  m_SavedPixels = nullptr;
  m_Drawing = false;
  Free();
  delete m_Display;
  m_Display = nullptr;
}

bool CScreenSurface::BeginDraw() {
  if (!m_Display || !m_Display->IsReady()) return false;
  const DisplayBuffer* buffer = m_Display->Buffer();
  // Surface drawing takes m_Width as the stride, so a buffer of another size would be written out
  // of place.
  if (!buffer || !buffer->pixels || buffer->width != m_Width || buffer->height != m_Height)
    return false;
  m_SavedPixels = m_Pixels;
  m_Pixels = buffer->pixels;
  m_Drawing = true;
  return true;
}

void CScreenSurface::EndDraw() {
  // With no pair open this does nothing, so Fade can call it without testing what BeginDraw
  // returned.
  if (!m_Drawing) return;
  if (m_Display) m_Display->EndDraw(0);
  m_Pixels = m_SavedPixels;
  m_Drawing = false;
}
