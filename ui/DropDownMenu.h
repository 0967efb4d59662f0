#pragma once
class CScreenSurface;
// Placeholder until the toolkit's drop-down lands.
class CDropDownMenu {
public:
  int Open(CScreenSurface& screen, int x, int y, const char* menuString);
  static void MarkCurrent(int value, char* menuString);
};
extern CDropDownMenu g_DropDownMenu;
