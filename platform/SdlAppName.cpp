#include "platform/SdlAppName.h"

#include <SDL.h>

#include <cstdlib>

void NameSdlApplication() {
  SDL_SetHintWithPriority(SDL_HINT_APP_NAME, kApplicationName, SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_APP_NAME, kApplicationName, SDL_HINT_DEFAULT);
  // X11 takes the window class from this variable (SDL 2.26 reads no hint for it).
  setenv("SDL_VIDEO_X11_WMCLASS", kApplicationName, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationName, 0);
}
