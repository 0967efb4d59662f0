#include "platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/InputMessages.h"
#include "platform/Resources.h"
#include "platform/SdlAppName.h"

namespace {
constexpr int kDefaultScale = 2;
constexpr int kMaxScale = 8;
// Room left for the window's frame and title bar when choosing the scale.
constexpr int kDecorationAllowance = 40;
constexpr int kIconSize = 64;  // the ICON resource: straight RGBA, square

// The window's own icon, the one the desktop shows in the task bar when it
// does not find the installed icon.
void SetWindowIcon(SDL_Window* window) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource("ICON", "QUAVRION", &data, &size) || size != size_t{kIconSize} * kIconSize * 4) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(data), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

struct KeyMapping {
  SDL_Keycode sdl;
  int vk;
};
const KeyMapping kKeyMap[] = {
    {SDLK_LEFT, VK_LEFT},        {SDLK_UP, VK_UP},           {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},        {SDLK_RETURN, VK_RETURN},   {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_SPACE, VK_SPACE},      {SDLK_LSHIFT, VK_SHIFT},    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},    {SDLK_RCTRL, VK_CONTROL},   {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},        {SDLK_DELETE, VK_DELETE},   {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},    {SDLK_HOME, VK_HOME},       {SDLK_END, VK_END},
    {SDLK_INSERT, VK_INSERT},    {SDLK_BACKSPACE, VK_BACK},  {SDLK_TAB, VK_TAB},
    {SDLK_ESCAPE, VK_ESCAPE},    {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_KP_MINUS, VK_OEM_MINUS}, {SDLK_KP_PLUS, VK_OEM_PLUS},
};
}  // namespace

namespace {
// SDL falls back to drivers that draw nowhere when no display answers; those
// count as a display only when asked for by name (SDL_VIDEODRIVER).
bool HasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  bool invisible = SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return !invisible || (requested && SDL_strcasestr(requested, driver) != nullptr);
}
}  // namespace

int VirtualKeyFromSdl(int32_t sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return VK_F1 + (sdlKeycode - SDLK_F1);
  for (const KeyMapping& mapping : kKeyMap)
    if (mapping.sdl == sdlKeycode) return mapping.vk;
  return 0;
}

bool ShowSdlMessageBox(const char* text, const char* caption) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr) == 0;
}

int ChooseWindowScale(int usableWidth, int usableHeight) {
  int fit = std::min(usableWidth / kScreenWidth, (usableHeight - kDecorationAllowance) / kScreenHeight);
  return std::max(1, std::min(kDefaultScale, fit));
}

int WindowToScreen(int windowCoordinate, int offset, int scale) {
  int relative = windowCoordinate - offset;
  return relative >= 0 ? relative / scale : -((-relative + scale - 1) / scale);
}

CSdlWindow::~CSdlWindow() { Destroy(); }

bool CSdlWindow::Create(const char* title) {
  if (m_Window) return true;
  NameSdlApplication();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    m_LastError = SDL_GetError();
    return false;
  }
  m_VideoStarted = true;
  if (!HasDisplay()) {
    m_LastError = "no display found (neither X11 nor Wayland answered)";
    Destroy();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
  // Scaling a 240 x 320 frame needs no graphics processor, and an OpenGL
  // renderer on a machine without a GPU driver loads a software rasteriser
  // of some hundred megabytes and dozens of threads. The software renderer is
  // only the default: SDL_RENDER_DRIVER in the environment still picks another.
  // The software renderer draws into the window's framebuffer, which SDL
  // would itself back with an OpenGL texture unless told not to (again only
  // a default, which SDL_FRAMEBUFFER_ACCELERATION overrides).
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

  SDL_Rect usable{0, 0, kScreenWidth * kDefaultScale, kScreenHeight * kDefaultScale + kDecorationAllowance};
  SDL_GetDisplayUsableBounds(0, &usable);
  m_Scale = ChooseWindowScale(usable.w, usable.h);
  m_Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * m_Scale,
                              kScreenHeight * m_Scale, SDL_WINDOW_RESIZABLE);
  if (m_Window) {
    SDL_SetWindowMinimumSize(m_Window, kScreenWidth, kScreenHeight);
    SetWindowIcon(m_Window);
    m_Renderer = SDL_CreateRenderer(m_Window, -1, 0);
    if (!m_Renderer) m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (m_Renderer)
    m_Texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                  kScreenHeight);
  if (!m_Texture) {
    m_LastError = SDL_GetError();
    Destroy();
    return false;
  }
  OnCreated();
  // Typed text comes as SDL's text events, so that every keyboard layout,
  // capitals and composed letters reach the text fields as the user sees them.
  SDL_StartTextInput();
  std::memset(m_Shown, 0, sizeof(m_Shown));
  SDL_UpdateTexture(m_Texture, nullptr, m_Shown, kScreenWidth * static_cast<int>(sizeof(uint16_t)));
  Redraw();  // black until the first frame
  return true;
}

void CSdlWindow::Destroy() {
  ReleaseStylus();
  if (m_Window) SDL_StopTextInput();
  if (m_Texture) SDL_DestroyTexture(m_Texture);
  if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
  if (m_Window) SDL_DestroyWindow(m_Window);
  m_Texture = nullptr;
  m_Renderer = nullptr;
  m_Window = nullptr;
  if (m_VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  m_VideoStarted = false;
}

void CSdlWindow::Present(const uint16_t* pixels, int pitchInPixels) {
  if (!m_Texture || !pixels || pitchInPixels < kScreenWidth) return;
  // An unchanged picture is not sent again: an idle studio then costs next
  // to nothing, even where the desktop draws in software.
  bool changed = false;
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * pitchInPixels;
    uint16_t* shown = m_Shown + y * kScreenWidth;
    if (std::memcmp(row, shown, kScreenWidth * sizeof(uint16_t)) != 0) {
      std::memcpy(shown, row, kScreenWidth * sizeof(uint16_t));
      changed = true;
    }
  }
  if (!changed) return;
  SDL_UpdateTexture(m_Texture, nullptr, m_Shown, kScreenWidth * static_cast<int>(sizeof(uint16_t)));
  Redraw();
}

void CSdlWindow::Redraw() {
  if (!m_Renderer) return;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(m_Renderer, &width, &height);
  SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_Renderer);
  // The picture sits centred when the window is not an exact multiple.
  SDL_Rect target{(width - kScreenWidth * m_Scale) / 2, (height - kScreenHeight * m_Scale) / 2, kScreenWidth * m_Scale,
                  kScreenHeight * m_Scale};
  SDL_RenderCopy(m_Renderer, m_Texture, nullptr, &target);
  SDL_RenderPresent(m_Renderer);
}

void CSdlWindow::Pump() {
  if (!m_Window) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void CSdlWindow::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: OnCloseRequest(); break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int vk = VirtualKeyFromSdl(event.key.keysym.sym);
      if (vk == 0) break;
      // Auto-repeat is not a new press; only the keys that move the view repeat.
      if (event.key.repeat != 0) OnKeyRepeat(vk);
      else OnKey(vk, event.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT: OnText(event.text.text); break;
    case SDL_DROPFILE:
      OnFileDropped(event.drop.file);
      SDL_free(event.drop.file);
      break;
    case SDL_MOUSEWHEEL: {
      int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      int windowX = 0, windowY = 0;
      SDL_GetMouseState(&windowX, &windowY);
      int x = 0, y = 0;
      ToScreen(windowX, windowY, &x, &y);
      OnWheel(steps, x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleButton(event, event.type == SDL_MOUSEBUTTONDOWN); break;
    case SDL_MOUSEMOTION:
      if (m_StylusDown) {
        PostStylus(MSG_STYLUS_MOVE, event.motion.x, event.motion.y);
      } else {
        int x = 0, y = 0;
        ToScreen(event.motion.x, event.motion.y, &x, &y);
        OnHover(x, y);
      }
      break;
    default: break;
  }
}

void CSdlWindow::HandleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: OnCloseRequest(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: OnFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      ReleaseStylus();
      OnFocus(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: SnapToWholeScale(event.window.data1, event.window.data2); break;
    case SDL_WINDOWEVENT_EXPOSED: Redraw(); break;
    default: break;
  }
}

void CSdlWindow::HandleButton(const SDL_Event& event, bool down) {
  if (event.button.button == SDL_BUTTON_RIGHT && down && !m_StylusDown) {
    int x = 0, y = 0;
    ToScreen(event.button.x, event.button.y, &x, &y);
    OnRightDown(x, y);
    return;
  }
  if (event.button.button != SDL_BUTTON_LEFT) return;
  if (down && !m_StylusDown) {
    m_StylusDown = true;
    SDL_CaptureMouse(SDL_TRUE);  // moves and the release keep coming outside the window
    PostStylus(MSG_STYLUS_DOWN, event.button.x, event.button.y);
    if (event.button.clicks == 2) PostStylus(MSG_STYLUS_DOUBLE, event.button.x, event.button.y);
  } else if (!down && m_StylusDown) {
    PostStylus(MSG_STYLUS_UP, event.button.x, event.button.y);
    m_StylusDown = false;
    SDL_CaptureMouse(SDL_FALSE);
  }
}

void CSdlWindow::ReleaseStylus() {
  if (!m_StylusDown) return;
  PostStylus(MSG_STYLUS_UP, m_LastX, m_LastY);
  m_StylusDown = false;
  SDL_CaptureMouse(SDL_FALSE);
}

void CSdlWindow::PostStylus(uint32_t message, int windowX, int windowY) {
  m_LastX = windowX;
  m_LastY = windowY;
  int x = 0, y = 0;
  ToScreen(windowX, windowY, &x, &y);
  OnStylus(message, x, y);
}

void CSdlWindow::ToScreen(int windowX, int windowY, int* x, int* y) const {
  int width = 0, height = 0;
  SDL_GetWindowSize(m_Window, &width, &height);
  int offsetX = (width - kScreenWidth * m_Scale) / 2;
  int offsetY = (height - kScreenHeight * m_Scale) / 2;
  *x = WindowToScreen(windowX, offsetX, m_Scale);
  *y = WindowToScreen(windowY, offsetY, m_Scale);
}

void CSdlWindow::SnapToWholeScale(int width, int height) {
  double fit = std::min(static_cast<double>(width) / kScreenWidth, static_cast<double>(height) / kScreenHeight);
  if (m_FullScreen) {
    // The screen's size is given: the largest whole scale that fits, centred.
    m_Scale = std::max(1, static_cast<int>(fit));
    Redraw();
    return;
  }
  int scale = std::max(1, std::min(kMaxScale, static_cast<int>(std::lround(fit))));
  m_Scale = scale;
  if (width != kScreenWidth * scale || height != kScreenHeight * scale)
    SDL_SetWindowSize(m_Window, kScreenWidth * scale, kScreenHeight * scale);
  Redraw();
}

void CSdlWindow::ToggleFullScreen() {
  if (!m_Window) return;
  if (!m_FullScreen) m_WindowedScale = m_Scale;
  m_FullScreen = !m_FullScreen;
  if (SDL_SetWindowFullscreen(m_Window, m_FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    m_FullScreen = !m_FullScreen;
    return;
  }
  if (!m_FullScreen) SDL_SetWindowSize(m_Window, kScreenWidth * m_WindowedScale, kScreenHeight * m_WindowedScale);
  int width = 0, height = 0;
  SDL_GetWindowSize(m_Window, &width, &height);
  SnapToWholeScale(width, height);
}

void CSdlWindow::BringToFront() {
  if (!m_Window) return;
  SDL_RestoreWindow(m_Window);
  SDL_RaiseWindow(m_Window);
}

void CSdlWindow::SetTitle(const char* title) {
  if (m_Window) SDL_SetWindowTitle(m_Window, title ? title : "");
}

void CSdlWindow::ShowMessage(const char* text, const char* caption) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, m_Window);
}
