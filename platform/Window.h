#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/MessageQueue.h"

// The program's one window: a 240 x 320 portrait picture in 16-bit 5-6-5
// pixels. A backend turns the system's events into messages posted to the
// thread that created the window (platform/InputMessages.h): key down / up
// with virtual-key codes, stylus down / move / up with packed positions,
// focus changes and the close request. The main loop calls Pump on every pass.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr const char* kWindowTitle = "Quavrion";

class CWindow {
public:
  // Told on the main thread, from Pump or an injection, when the window gains
  // (true) or loses (false) the focus; the display suspends while it is lost.
  using FocusListener = void (*)(void* context, bool active);

  virtual ~CWindow() = default;

  // Opens the window; false with LastError() telling why (no display, ...).
  virtual bool Create(const char* title) = 0;
  virtual void Destroy() = 0;
  virtual bool IsOpen() const = 0;
  // Shows a 240 x 320 frame; pitchInPixels is the distance between rows.
  virtual void Present(const uint16_t* pixels, int pitchInPixels) = 0;
  // Turns pending system events into messages; never waits.
  virtual void Pump() = 0;
  virtual void BringToFront() = 0;
  // The title the desktop shows for the window (the current song's name).
  virtual void SetTitle(const char* title) = 0;
  // Shows a message box over the window and waits until it is dismissed.
  virtual void ShowMessage(const char* text, const char* caption) = 0;
  // Full screen on or off (the picture keeps its whole scale, centred).
  virtual void ToggleFullScreen() {}
  virtual bool IsFullScreen() const { return false; }

  const std::string& LastError() const { return m_LastError; }
  ThreadId OwnerThread() const { return m_Owner.load(std::memory_order_relaxed); }
  bool HasFocus() const { return m_Focus.load(std::memory_order_relaxed); }
  // Whether a key (VK code) is held now, from the key messages posted so far;
  // used for the modifier keys.
  bool IsKeyHeld(int vk) const;
  void SetFocusListener(FocusListener listener, void* context);

protected:
  // The backends report through these; each posts the matching message.
  void OnCreated();
  void OnKey(int vk, bool down);
  // The system repeats a held key: only IsRepeatingKey's keys post it again.
  void OnKeyRepeat(int vk);
  // Typed text in UTF-8: one MSG_CHAR per character the narrow set holds;
  // control characters and characters it cannot show are dropped.
  void OnText(const char* utf8);
  void OnStylus(uint32_t message, int x, int y);
  // x, y: the pointer, in portrait pixels.
  void OnWheel(int steps, int x, int y);
  void OnHover(int x, int y);
  void OnRightDown(int x, int y);
  void OnFocus(bool active);
  void OnCloseRequest();
  // A file dropped on the window (its full path).
  void OnFileDropped(const char* path);
  void ReleaseHeldKeys();

  std::string m_LastError;

private:
  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);

  std::atomic<ThreadId> m_Owner{0};
  std::atomic<bool> m_Focus{false};
  std::atomic<bool> m_Held[256] = {};
  FocusListener m_FocusListener = nullptr;
  void* m_FocusContext = nullptr;
};

// The window the program runs in (set by start-up, null without one); modal
// loops pump it, message boxes appear over it.
CWindow* GetMainWindow();
void SetMainWindow(CWindow* window);
// Pumps the main window's events when there is one.
void PumpWindowEvents();
// Whether a key (VK code, e.g. VK_SHIFT) is held on the main window now.
bool IsKeyDown(int vk);

// The handler of the main thread's messages (the application's window
// procedure). Modal loops that take messages themselves hand on what they do
// not use with DispatchWindowMessage.
using WindowProcedure = void (*)(void* context, const Message& message);
void SetWindowProcedure(WindowProcedure procedure, void* context);
void DispatchWindowMessage(const Message& message);
// Asks the main loop to end with the given exit code (posts MSG_QUIT to the
// main window's thread, or to the calling thread without a window).
void PostQuitMessage(int exitCode);
