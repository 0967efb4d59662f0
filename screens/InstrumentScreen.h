#pragma once
#include "screens/Screen.h"

// Screen 3: the current channel's instrument: its type, its patches and the
// instrument's own pages, one view at a time from the sub-page toolbar.
class CInstrumentScreen : public CScreen {
public:
  using CScreen::CScreen;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
};
