#include "screens/InstrumentScreen.h"

#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"

void CInstrumentScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "VOICE");
  DrawBottomBand(surface);
  DrawEmptyViewNotice(surface, "No Options", "Available");
  m_Toolbars.m_Instrument.Draw(surface);
}

CToolbar& CInstrumentScreen::Toolbar() { return m_Toolbars.m_Instrument; }
