/*
 * Paints the piano roll from the shared view state, the global song and the global transport. Show
 * hands the transport this screen's ruler size and grid-line span, which DrawRuler reads back from
 * it, and then builds the scroll bars. Draw paints from back to front, so the order of its calls
 * decides what covers what.
 */
#include "screens/PianoRollScreen.h"

#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "platform/ProgramGlobals.h"
#include "screens/LaneSource.h"
#include "screens/Ruler.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/UiResources.h"

namespace {
constexpr int kToolIconSize = 15;
constexpr int kToolIconX = 3, kToolIconY = 230;
constexpr int kUpperLineY = 43, kLowerLineY = 59;
}  // namespace

CPianoRollScreen::CPianoRollScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots,
                                   CPageOwner& owner)
    : CScreen(view, toolbars), m_Painter(midi, g_Transport), m_Slots(slots), m_Owner(owner) {}

void CPianoRollScreen::Show() {
  g_Transport.SetView(kRulerWidth, kRulerHeight);
  g_Transport.m_ShowGridLines = true;
  g_Transport.m_GridLineY = kGridLineY;
  g_Transport.m_GridLineHeight = kGridLineHeight;
  m_Controls.Build(m_Widgets, m_View, &m_Owner);
}

void CPianoRollScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "SCORESCR");
  m_Toolbars.m_Transport.Draw(surface);
  DrawHeaderLine(surface, g_Transport, g_CurrentChannel);
  m_Painter.DrawKeyboard(surface, m_View.m_TopPitch);
  DrawToolIcon(surface);
  const uint16_t black = MakeColour(0, 0, 0);
  surface.HLine(0, kUpperLineY, surface.m_Width, black);
  surface.HLine(0, kLowerLineY, surface.m_Width, black);
  // The ruler comes before the notes because it also draws the grid lines, which run down through
  // the note area and must lie beneath them.
  DrawRuler(surface, g_Transport, kRulerX, kRulerY);
  const int track = g_CurrentChannel;
  m_Painter.DrawNotes(surface, track, m_View);
  m_Painter.DrawLane(surface, track, m_View,
                     CLaneSource::Name(m_Slots, track, m_View.m_LaneSource, m_View.m_LaneParam));
  m_Painter.DrawSelection(surface, m_View);
  m_Painter.DrawPlayhead(surface);
  // The view can scroll without the bars being touched, so both are brought up to date just before
  // they are drawn.
  m_Controls.FollowView();
  m_Controls.FollowPitch(m_View);
  m_Widgets.Draw(&surface);
}

void CPianoRollScreen::DrawToolIcon(CSurface& surface) {
  CSurface& tools = GetUiBitmap("TOOLS");
  // The icons lie side by side in the bitmap and the tool number picks one: tool 2 starts at x 30.
  Blit(surface, kToolIconX, kToolIconY, kToolIconSize, kToolIconSize, tools, m_View.m_EditTool * kToolIconSize, 0,
       BLIT_COPY);
}

CToolbar& CPianoRollScreen::Toolbar() { return m_Toolbars.m_Transport; }
