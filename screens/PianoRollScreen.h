#pragma once
#include "screens/PianoRollControls.h"
#include "screens/PianoRollPainter.h"
#include "screens/Screen.h"
#include "ui/WidgetList.h"

class CPageOwner;
class CSongSlots;

// Screen 2: the current track's notes on a piano roll with the keyboard
// strip and one controller lane, under the header, the transport toolbar and
// the bar ruler, with the time and pitch scroll bars.
class CPianoRollScreen : public CScreen {
public:
  CPianoRollScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots, CPageOwner& owner);
  static constexpr int kRulerX = 22, kRulerY = 44, kRulerWidth = 206, kRulerHeight = 16;
  // Grid lines run down the note grid from here.
  static constexpr int kGridLineY = 60, kGridLineHeight = 167;

  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
  CWidgetList* Widgets() override { return &m_Widgets; }

private:
  void DrawToolIcon(CSurface& surface);

  CPianoRollPainter m_Painter;
  const CSongSlots& m_Slots;
  CPageOwner& m_Owner;
  CWidgetList m_Widgets;
  CPianoRollControls m_Controls;
};
