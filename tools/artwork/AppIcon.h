#pragma once
#include <string>

// The program's icon: the mark on a rounded square, painted at every size
// the desktop's icon theme asks for (PNGs under <desktop>/icons/hicolor/)
// and once for the window itself (resources/ICON/QUAVRION.rgba, 64 x 64
// straight RGBA).
bool MakeAppIcons(const std::string& resourceRoot, const std::string& desktopRoot);
