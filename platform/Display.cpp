/*
 * Keeps one 16-bit pixel buffer and hands it to the window frame by frame. A frame runs from a
 * successful IsReady to EndDraw, and Buffer returns the pixels only in between. Focus changes
 * reported by the window switch the active flag; losing focus also ends the frame in progress, so
 * its EndDraw presents nothing.
 */
#include "platform/Display.h"

#include <algorithm>

#include "platform/Window.h"

namespace {
constexpr int kOrdinaryMemory = 2;
}

CDisplay* CDisplay::Create(CWindow* window, DisplayRequest* request) {
  if (!window || !window->IsOpen()) return nullptr;
  if (request && request->orientation != 0 && request->orientation != 4) return nullptr;
  CDisplay* display = new CDisplay(window);
  if (request) {
    request->width = kScreenWidth;
    request->height = kScreenHeight;
    request->orientation = 0;
    request->bufferKind = kOrdinaryMemory;
  }
  return display;
}

CDisplay::CDisplay(CWindow* window)
    : m_Window(window), m_Pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0) {
  m_Buffer.width = kScreenWidth;
  m_Buffer.height = kScreenHeight;
  // In bytes, two per pixel, whereas Present takes its pitch in pixels and so gets the width.
  m_Buffer.stride = kScreenWidth * 2;
  m_Buffer.pixels = m_Pixels.data();
  m_Active = window->HasFocus();
  SetDirtyRect(0, 0, kScreenWidth, kScreenHeight);
  window->SetFocusListener(&CDisplay::OnFocus, this);
}

// The window holds a raw pointer to this object, so it must be withdrawn here, and the window must
// still exist.
CDisplay::~CDisplay() { m_Window->SetFocusListener(nullptr, nullptr); }

void CDisplay::OnFocus(void* context, bool active) {
  CDisplay* display = static_cast<CDisplay*>(context);
  if (active)
    display->Resume();
  else
    display->Suspend();
}

bool CDisplay::IsReady() {
  if (!m_Active) return false;
  m_InFrame = true;
  return true;
}

void CDisplay::EndDraw(int flags) {
  (void)flags;
  if (!m_InFrame) return;
  m_InFrame = false;
  // The window takes the whole picture; the dirty rectangle only matters to
  // devices that copy into slow memory.
  m_Window->Present(m_Buffer.pixels, m_Buffer.width);
}

void CDisplay::SetDirtyRect(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidth);
  bottom = std::min(bottom, kScreenHeight);
  // A rectangle that is empty after clipping is stored as all zeros.
  if (right <= left || bottom <= top) {
    m_DirtyLeft = m_DirtyTop = m_DirtyRight = m_DirtyBottom = 0;
    return;
  }
  // Clearing the low bit rounds down, adding one first rounds up: 3..7 becomes 2..8.
  m_DirtyLeft = left & ~1;
  m_DirtyTop = top & ~1;
  m_DirtyRight = std::min((right + 1) & ~1, kScreenWidth);
  m_DirtyBottom = std::min((bottom + 1) & ~1, kScreenHeight);
}

void CDisplay::GetDirtyRect(int* left, int* top, int* right, int* bottom) const {
  *left = m_DirtyLeft;
  *top = m_DirtyTop;
  *right = m_DirtyRight;
  *bottom = m_DirtyBottom;
}

void CDisplay::Suspend() {
  m_Active = false;
  m_InFrame = false;
}

void CDisplay::Resume() { m_Active = true; }
