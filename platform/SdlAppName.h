#pragma once

// The name the desktop knows the program by: the window's class (which the
// desktop file's StartupWMClass names), the audio stream in the sound mixer.
constexpr const char* kApplicationName = "Quavrion";

// Tells SDL the name; called before any of its subsystems start. A name the
// user set in the environment (SDL_APP_NAME and the like) stays.
void NameSdlApplication();
