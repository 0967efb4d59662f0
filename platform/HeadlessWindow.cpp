/*
 * Stands in for a real window by keeping frames in memory and replaying injected input. The Inject
 * methods append records to m_Pending under m_InjectMutex, and Pump hands them in order to the
 * On... handlers on the thread that calls it. Present copies pixels into m_Frame under
 * m_FrameMutex, which also guards the title, so Frame and Title can be read from other threads.
 * Create has to succeed before Present keeps anything.
 */
#include "platform/HeadlessWindow.h"

#include <algorithm>

#include "platform/InputMessages.h"

bool CHeadlessWindow::Create(const char* title) {
  // The flag is not cleared here, so Create goes on failing until SetCreateFails(false).
  if (m_CreateFails) {
    m_LastError = "no display";
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(m_FrameMutex);
    m_Title = title ? title : "";
    // The frame gets its full size here: Present copies into it without resizing, and Frame
    // returns a blank picture until then.
    m_Frame.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  }
  // Called with the mutex released, since it is not recursive and a handler that used SetTitle or
  // Title would otherwise lock up.
  OnCreated();
  m_Open.store(true, std::memory_order_relaxed);
  return true;
}

// Only the flag changes; the last frame, the title, the counts and pending input can still be read
// or pumped.
void CHeadlessWindow::Destroy() { m_Open.store(false, std::memory_order_relaxed); }

void CHeadlessWindow::Present(const uint16_t* pixels, int pitchInPixels) {
  // The pitch counts pixels, not bytes, and may exceed the screen width; the surplus of each row
  // is skipped. A refused frame is not counted.
  if (!IsOpen() || !pixels || pitchInPixels < kScreenWidth) return;
  {
    std::lock_guard<std::mutex> guard(m_FrameMutex);
    for (int y = 0; y < kScreenHeight; ++y) {
      const uint16_t* row = pixels + static_cast<size_t>(y) * pitchInPixels;
      std::copy(row, row + kScreenWidth, m_Frame.begin() + static_cast<size_t>(y) * kScreenWidth);
    }
  }
  m_Presents.fetch_add(1, std::memory_order_relaxed);
}

void CHeadlessWindow::BringToFront() { m_FrontRequests.fetch_add(1, std::memory_order_relaxed); }

std::vector<uint16_t> CHeadlessWindow::Frame() const {
  std::lock_guard<std::mutex> guard(m_FrameMutex);
  return m_Frame;
}

void CHeadlessWindow::Inject(const Injection& injection) {
  std::lock_guard<std::mutex> guard(m_InjectMutex);
  m_Pending.push_back(injection);
}

void CHeadlessWindow::InjectKey(int vk, bool down) { Inject({Kind::Key, 0, vk, down ? 1 : 0, {}}); }
void CHeadlessWindow::InjectText(const char* utf8) { Inject({Kind::Text, 0, 0, 0, utf8 ? utf8 : ""}); }
void CHeadlessWindow::InjectStylus(uint32_t message, int x, int y) { Inject({Kind::Stylus, message, x, y, {}}); }
void CHeadlessWindow::InjectWheel(int steps, int x, int y) {
  // The steps take up `a`, so the position travels packed in `message`. An x of -1 is stored as
  // 65535, and PositionX turns it back into -1.
  Inject({Kind::Wheel, static_cast<uint32_t>(PackPosition(x, y)), steps, 0, {}});
}
void CHeadlessWindow::InjectKeyRepeat(int vk) { Inject({Kind::KeyRepeat, 0, vk, 0, {}}); }
void CHeadlessWindow::InjectHover(int x, int y) { Inject({Kind::Hover, 0, x, y, {}}); }
void CHeadlessWindow::InjectRightDown(int x, int y) { Inject({Kind::RightDown, 0, x, y, {}}); }
// Each step locks on its own, so input from another thread may land between them.
void CHeadlessWindow::InjectDoubleClick(int x, int y) {
  InjectStylus(MSG_STYLUS_DOWN, x, y);
  InjectStylus(MSG_STYLUS_UP, x, y);
  InjectStylus(MSG_STYLUS_DOWN, x, y);
  InjectStylus(MSG_STYLUS_DOUBLE, x, y);
  InjectStylus(MSG_STYLUS_UP, x, y);
}
void CHeadlessWindow::InjectFocus(bool active) { Inject({Kind::Focus, 0, active ? 1 : 0, 0, {}}); }
void CHeadlessWindow::InjectClose() { Inject({Kind::Close, 0, 0, 0, {}}); }
void CHeadlessWindow::InjectDrop(const char* path) { Inject({Kind::Drop, 0, 0, 0, path ? path : ""}); }

void CHeadlessWindow::Pump() {
  std::vector<Injection> due;
  {
    std::lock_guard<std::mutex> guard(m_InjectMutex);
    // Taking the whole list at once lets the handlers run without the lock. A handler may
    // therefore inject input itself, which waits for the next Pump.
    due.swap(m_Pending);
  }
  for (const Injection& injection : due) {
    switch (injection.kind) {
      case Kind::Key: OnKey(injection.a, injection.b != 0); break;
      case Kind::Text: OnText(injection.text.c_str()); break;
      case Kind::Stylus: OnStylus(injection.message, injection.a, injection.b); break;
      case Kind::KeyRepeat: OnKeyRepeat(injection.a); break;
      case Kind::Wheel:
        OnWheel(injection.a, PositionX(static_cast<intptr_t>(injection.message)),
                PositionY(static_cast<intptr_t>(injection.message)));
        break;
      case Kind::Hover: OnHover(injection.a, injection.b); break;
      case Kind::RightDown: OnRightDown(injection.a, injection.b); break;
      case Kind::Focus: OnFocus(injection.a != 0); break;
      case Kind::Close: OnCloseRequest(); break;
      case Kind::Drop: OnFileDropped(injection.text.c_str()); break;
    }
  }
}

void CHeadlessWindow::SetTitle(const char* title) {
  std::lock_guard<std::mutex> guard(m_FrameMutex);
  m_Title = title ? title : "";
}

std::string CHeadlessWindow::Title() const {
  std::lock_guard<std::mutex> guard(m_FrameMutex);
  return m_Title;
}
