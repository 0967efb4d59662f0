#pragma once
#include <cstdint>

#include "platform/Window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// The window on a desktop, through SDL2: the 240 x 320 picture scaled by a
// whole factor with nearest-neighbour pixels (2 unless the desktop is too
// small; resizing snaps to whole steps), the left mouse button as the stylus
// with capture while it is held, keys as virtual-key codes.
class CSdlWindow : public CWindow {
public:
  ~CSdlWindow() override;
  bool Create(const char* title) override;
  void Destroy() override;
  bool IsOpen() const override { return m_Window != nullptr; }
  void Present(const uint16_t* pixels, int pitchInPixels) override;
  void Pump() override;
  void BringToFront() override;
  void SetTitle(const char* title) override;
  void ShowMessage(const char* text, const char* caption) override;
  void ToggleFullScreen() override;
  bool IsFullScreen() const override { return m_FullScreen; }

  int Scale() const { return m_Scale; }

private:
  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  void HandleButton(const SDL_Event& event, bool down);
  void SnapToWholeScale(int width, int height);
  void PostStylus(uint32_t message, int windowX, int windowY);
  // Window pixels to portrait screen pixels.
  void ToScreen(int windowX, int windowY, int* x, int* y) const;
  void ReleaseStylus();
  void Redraw();

  SDL_Window* m_Window = nullptr;
  SDL_Renderer* m_Renderer = nullptr;
  SDL_Texture* m_Texture = nullptr;
  bool m_VideoStarted = false;
  bool m_StylusDown = false;
  int m_Scale = 1;
  bool m_FullScreen = false;
  int m_WindowedScale = 1;  // the scale to return to from full screen
  int m_LastX = 0;  // last stylus position, window pixels
  int m_LastY = 0;
  uint16_t m_Shown[kScreenWidth * kScreenHeight];  // the picture in the window now
};

// Virtual-key code of an SDL key code, 0 for keys the program does not use.
int VirtualKeyFromSdl(int32_t sdlKeycode);
// Shows a message box without a window; the presenter the SDL start-up installs.
bool ShowSdlMessageBox(const char* text, const char* caption);
// The whole scale for a usable desktop area: at most 2, at least 1.
int ChooseWindowScale(int usableWidth, int usableHeight);
// Floor division of a window coordinate into screen pixels (negative stays negative).
int WindowToScreen(int windowCoordinate, int offset, int scale);
