#pragma once
#include "screens/Screen.h"

// Screen 1: the arrangement of the sixteen tracks in bars, under the
// song-settings header, the transport toolbar and the bar ruler.
class CTrackScreen : public CScreen {
public:
  using CScreen::CScreen;
  // The ruler's place and size on this screen.
  static constexpr int kRulerX = 61, kRulerY = 44, kRulerWidth = 167, kRulerHeight = 16;

  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
};
