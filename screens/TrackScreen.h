#pragma once
#include "screens/Screen.h"
#include "screens/TrackListControls.h"
#include "screens/TrackListPainter.h"
#include "ui/WidgetList.h"

class CPageOwner;
class CSongSlots;

// Screen 1: the arrangement of the sixteen tracks in bars, under the
// song-settings header, the transport toolbar and the bar ruler, with the
// mute and solo buttons of the twelve rows shown and the two scroll bars.
class CTrackScreen : public CScreen {
public:
  CTrackScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots, CPageOwner& owner);
  // The ruler's place and size on this screen.
  static constexpr int kRulerX = 61, kRulerY = 44, kRulerWidth = 167, kRulerHeight = 16;

  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
  CWidgetList* Widgets() override { return &m_Widgets; }
  // The twelve rows' mute and solo buttons now stand for the tracks shown
  // from the first visible track on, with those tracks' states.
  void RebindTrackButtons();

private:
  CTrackListPainter m_Painter;
  CPageOwner& m_Owner;
  CWidgetList m_Widgets;
  CTrackListControls m_Controls;
};
