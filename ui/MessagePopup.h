#pragma once
class CScreenSurface;
// Placeholder until the toolkit's popup lands.
class CMessagePopup {
public:
  int Show(CScreenSurface& screen, const char* title, const char* menuString, int flags);
};
