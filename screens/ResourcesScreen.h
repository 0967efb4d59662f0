#pragma once
#include "screens/Screen.h"

// Screen 5: songs (load and save views) and the preferences with the
// processor and memory meters.
class CResourcesScreen : public CScreen {
public:
  using CScreen::CScreen;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
};
