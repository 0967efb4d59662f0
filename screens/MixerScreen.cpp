#include "screens/MixerScreen.h"

#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"

void CMixerScreen::Draw(CSurface& surface) {
  switch (m_View.m_MixerPage) {
    case kEffectsView:
      surface.Clear(MakeColour(32, 32, 32));
      DrawEmptyViewNotice(surface, "No Channel Effects", "Selected");
      break;
    case kMasterView: DrawBackground(surface, "MASTERMIXER"); break;
    default: DrawBackground(surface, "CHANNELMIXER"); break;
  }
  DrawBottomBand(surface);
  m_Toolbars.m_Mixer.Draw(surface);
}

CToolbar& CMixerScreen::Toolbar() { return m_Toolbars.m_Mixer; }
