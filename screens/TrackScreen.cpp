/*
 * Puts the track screen together: Show fits the transport's view to the ruler and refills the
 * widget list, and Draw paints from back to front. Draw does not refresh the mute and solo
 * buttons, so RebindTrackButtons has to be called when the first visible track or those states
 * change.
 */
#include "screens/TrackScreen.h"

#include "platform/ProgramGlobals.h"
#include "screens/Ruler.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

CTrackScreen::CTrackScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots, CPageOwner& owner)
    : CScreen(view, toolbars), m_Painter(midi, g_Transport, slots), m_Owner(owner) {}

void CTrackScreen::Show() {
  g_Transport.SetView(kRulerWidth, kRulerHeight);
  g_Transport.m_ShowGridLines = false;
  m_Controls.Build(m_Widgets, m_View, &m_Owner);
}

void CTrackScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "TRACKSCR");
  m_Painter.DrawRowOutline(surface, m_View);
  DrawHeaderLine(surface, g_Transport, g_CurrentChannel);
  m_Toolbars.m_Transport.Draw(surface);
  DrawRuler(surface, g_Transport, kRulerX, kRulerY);
  m_Painter.DrawRows(surface, m_View);
  m_Painter.DrawSelection(surface, m_View);
  m_Painter.DrawPlayhead(surface);
  // Done just before the widgets draw, so the position bar shows this frame's scroll.
  m_Controls.FollowView();
  m_Widgets.Draw(&surface);
}

CToolbar& CTrackScreen::Toolbar() { return m_Toolbars.m_Transport; }

void CTrackScreen::RebindTrackButtons() { m_Controls.Rebind(m_View); }
