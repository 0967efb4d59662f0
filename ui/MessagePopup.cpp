#include "ui/MessagePopup.h"
int CMessagePopup::Show(CScreenSurface&, const char*, const char*, int) { return 0; }
