#include "screens/InstrumentScreen.h"

#include "screens/PatchView.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "ui/PageBuilder.h"
#include "ui/WidgetList.h"

void CInstrumentScreen::Show() {
  if (m_View.m_InstrumentPage == kPatchView && m_PatchView) m_PatchView->Show();
  else GetPageList()->Clear();
}

void CInstrumentScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "VOICE");
  DrawBottomBand(surface);
  CWidgetList* widgets = GetPageList();
  if (widgets->Count() > 0) widgets->Draw(&surface);
  else DrawEmptyViewNotice(surface, "No Options", "Available");
  if (m_View.m_InstrumentPage == kPatchView && m_PatchView) m_PatchView->Draw(surface);
  m_Toolbars.m_Instrument.Draw(surface);
}

CToolbar& CInstrumentScreen::Toolbar() { return m_Toolbars.m_Instrument; }

CWidgetList* CInstrumentScreen::Widgets() { return GetPageList(); }
