/*
 * Turns what a window backend reports into messages for the thread that created the window, and
 * keeps the process-wide main window and message handler. Backend reports go through Post, which
 * queues them for the owner that OnCreated recorded; a dropped file goes to that same thread as an
 * open request. Key and focus state is updated before the message is queued, so IsKeyHeld can be
 * ahead of what the handler has processed.
 */
#include "platform/Window.h"

#include "platform/InputMessages.h"
#include "platform/NarrowText.h"
#include "platform/OpenRequests.h"

namespace {
CWindow* g_MainWindow = nullptr;
WindowProcedure g_Procedure = nullptr;
void* g_ProcedureContext = nullptr;
}  // namespace

CWindow* GetMainWindow() { return g_MainWindow; }
void SetMainWindow(CWindow* window) { g_MainWindow = window; }

void PumpWindowEvents() {
  if (g_MainWindow) g_MainWindow->Pump();
}

bool IsKeyDown(int vk) { return g_MainWindow && g_MainWindow->IsKeyHeld(vk); }

void SetWindowProcedure(WindowProcedure procedure, void* context) {
  g_Procedure = procedure;
  g_ProcedureContext = context;
}

void DispatchWindowMessage(const Message& message) {
  if (g_Procedure) g_Procedure(g_ProcedureContext, message);
}

void PostQuitMessage(int exitCode) {
  ThreadId target = g_MainWindow ? g_MainWindow->OwnerThread() : 0;
  // Also covers a main window that has no owner yet, since its owner id is still 0.
  if (target == 0) target = GetCurrentThreadId();
  // Going through uint32_t stops sign extension: -1 travels as 0xFFFFFFFF, also where uintptr_t
  // has 64 bits.
  PostThreadMessage(target, MSG_QUIT, static_cast<uintptr_t>(static_cast<uint32_t>(exitCode)), 0);
}

bool CWindow::IsKeyHeld(int vk) const {
  if (vk < 0 || vk >= kVirtualKeyCount) return false;
  return m_Held[vk].load(std::memory_order_relaxed);
}

void CWindow::SetFocusListener(FocusListener listener, void* context) {
  m_FocusListener = listener;
  m_FocusContext = context;
}

void CWindow::OnCreated() {
  EnsureThreadQueue();
  m_Owner.store(GetCurrentThreadId(), std::memory_order_relaxed);
  m_Focus.store(true, std::memory_order_relaxed);
}

void CWindow::OnKey(int vk, bool down) {
  if (vk <= 0 || vk >= kVirtualKeyCount) return;
  // A key-down for a key already held is the system's auto-repeat (or a
  // second physical key with the same code): the handler sees one press per
  // hold, so holding Enter does not toggle play and stop.
  bool wasHeld = m_Held[vk].exchange(down, std::memory_order_relaxed);
  // Only repeated downs stop here; an up is posted even if the key was not marked held.
  if (down && wasHeld) return;
  Post(down ? MSG_KEY_DOWN : MSG_KEY_UP, static_cast<uintptr_t>(vk), 0);
}

void CWindow::OnKeyRepeat(int vk) {
  // After a focus loss has cleared the held flags, late repeats are dropped until a new key-down.
  if (vk <= 0 || vk >= kVirtualKeyCount || !IsRepeatingKey(vk) || !m_Held[vk].load(std::memory_order_relaxed)) return;
  Post(MSG_KEY_DOWN, static_cast<uintptr_t>(vk), kKeyRepeat);
}

void CWindow::OnText(const char* utf8) {
  // Unsigned, so codes from 0x80 up pass the test against the space instead of counting as
  // negative.
  for (unsigned char c : NarrowFromUtf8(utf8, 0))
    if (c >= ' ' && c != 0x7F) Post(MSG_CHAR, c, 0);
}

void CWindow::OnStylus(uint32_t message, int x, int y) { Post(message, 0, PackPosition(x, y)); }

void CWindow::OnWheel(int steps, int x, int y) {
  // Sign-extended, so a handler casting wParam back to intptr_t gets -1 for one negative step.
  if (steps != 0) Post(MSG_MOUSE_WHEEL, static_cast<uintptr_t>(static_cast<intptr_t>(steps)), PackPosition(x, y));
}

void CWindow::OnHover(int x, int y) { Post(MSG_POINTER_HOVER, 0, PackPosition(x, y)); }

void CWindow::OnRightDown(int x, int y) { Post(MSG_RIGHT_DOWN, 0, PackPosition(x, y)); }

void CWindow::OnFocus(bool active) {
  // OnCreated already set the focus flag, so a first report of gained focus changes nothing and
  // posts nothing.
  if (m_Focus.exchange(active, std::memory_order_relaxed) == active) return;
  if (!active) ReleaseHeldKeys();  // keys released elsewhere never reach us
  if (m_FocusListener) m_FocusListener(m_FocusContext, active);
  Post(MSG_ACTIVATE, active ? 1 : 0, 0);
}

void CWindow::OnCloseRequest() { Post(MSG_CLOSE, 0, 0); }

void CWindow::ReleaseHeldKeys() {
  // OnKey clears each flag and posts the key-up, which therefore precedes the MSG_ACTIVATE of a
  // focus loss.
  for (int vk = 1; vk < kVirtualKeyCount; ++vk)
    if (m_Held[vk].load(std::memory_order_relaxed)) OnKey(vk, false);
}

void CWindow::OnFileDropped(const char* path) {
  if (path && *path) PostOpenRequest(OwnerThread(), path, OpenSource::Dropped);
}

void CWindow::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  ThreadId owner = OwnerThread();
  // Before OnCreated the owner is 0 and the message is dropped.
  if (owner != 0) PostThreadMessage(owner, message, wParam, lParam);
}
