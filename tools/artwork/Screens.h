#pragma once
#include <string>

// The screen backgrounds: track and note screens (with the keyboard strip
// and the controller lane), channel and master mixers, effect panel and the
// page background.
bool MakeScreens(const std::string& resources);
