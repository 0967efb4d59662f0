#include "screens/ResourcesScreen.h"

#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"

void CResourcesScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "VOICE");
  DrawBottomBand(surface);
  m_Toolbars.m_Resources.Draw(surface);
}

CToolbar& CResourcesScreen::Toolbar() { return m_Toolbars.m_Resources; }
