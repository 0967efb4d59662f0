#pragma once
#include <cstdint>

// The application object's operations as the window and the main loop call
// them. Every one does nothing here; the studio overrides what it uses.
class CApplication {
public:
  virtual ~CApplication() = default;

  virtual CApplication* Create() { return this; }
  virtual CApplication* Activate() { return this; }
  // Shutdown, after the main loop has ended.
  virtual void Exit() {}
  virtual void LoadResources() {}
  // The user asked to close the window; true lets it close.
  virtual bool RequestClose() { return true; }
  virtual void DrawFrame() {}
  // Key, stylus, command, timer and the program's own input messages.
  virtual void HandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    (void)message;
    (void)wParam;
    (void)lParam;
  }
};
