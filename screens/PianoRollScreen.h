#pragma once
#include "screens/Screen.h"

// Screen 2: the current track's notes on a piano roll with the keyboard
// strip and one controller lane, under the header, the transport toolbar and
// the bar ruler.
class CPianoRollScreen : public CScreen {
public:
  using CScreen::CScreen;
  static constexpr int kRulerX = 22, kRulerY = 44, kRulerWidth = 206, kRulerHeight = 16;
  // Grid lines run down the note grid from here.
  static constexpr int kGridLineY = 60, kGridLineHeight = 167;

  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;

private:
  void DrawToolIcon(CSurface& surface);
};
