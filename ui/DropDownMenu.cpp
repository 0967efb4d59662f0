#include "ui/DropDownMenu.h"
CDropDownMenu g_DropDownMenu;
int CDropDownMenu::Open(CScreenSurface&, int, int, const char*) { return 0; }
void CDropDownMenu::MarkCurrent(int, char*) {}
