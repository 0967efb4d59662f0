#include "screens/TrackScreen.h"

#include "platform/ProgramGlobals.h"
#include "screens/Ruler.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "sequencer/Transport.h"

void CTrackScreen::Show() {
  g_Transport.SetView(kRulerWidth, kRulerHeight);
  g_Transport.m_ShowGridLines = false;
}

void CTrackScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "TRACKSCR");
  DrawHeaderLine(surface, g_Transport, g_CurrentChannel);
  m_Toolbars.m_Transport.Draw(surface);
  DrawRuler(surface, g_Transport, kRulerX, kRulerY);
}

CToolbar& CTrackScreen::Toolbar() { return m_Toolbars.m_Transport; }
