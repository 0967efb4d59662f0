#pragma once
#include "screens/Screen.h"

// Screen 4: the current channel's strip (view 1), its insert effects
// (view 2) and the master mixer (view 3).
class CMixerScreen : public CScreen {
public:
  using CScreen::CScreen;
  static constexpr int kChannelView = 1, kEffectsView = 2, kMasterView = 3;

  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
};
