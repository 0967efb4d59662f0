/*
 * Shows the current channel's strip, its insert effects or the master mixer, as m_MixerPage says.
 * The first two views use the shared page list and the third uses the list inside m_Master;
 * Widgets picks the right one for Draw. Show has to run after a change of view, channel or
 * effects, while scrolling the master view needs only ShowMixerColumns. The meters are read from
 * the engine at every Draw.
 */
#include "screens/MixerScreen.h"

#include "audio/AudioEngine.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "platform/ProgramGlobals.h"
#include "screens/LevelMeter.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "sequencer/SongSlots.h"
#include "ui/PageBuilder.h"
#include "ui/UiResources.h"

namespace {
constexpr int kSlots = 3;
constexpr int kStripPage = 0, kSlotControlsPage = 1;
}  // namespace

// The slots and the owner are kept as references, so both have to outlive the screen.
CMixerScreen::CMixerScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots, CPageOwner& owner)
    : CScreen(view, toolbars), m_Slots(slots), m_Owner(owner), m_Master(owner) {}

void CMixerScreen::Show() {
  switch (m_View.m_MixerPage) {
    case kEffectsView: ShowEffects(); break;
    case kMasterView: m_Master.Build(m_View.m_FirstMixerChannel); break;
    default:
      BuildPage(g_Engine.GetStrip(g_CurrentChannel), kStripPage, 0, 0);
      BuildPage(&m_Owner, kSlotControlsPage, 0, 1);
      break;
  }
}

// The pages of the filled slots close up: each stacks below the panels before it.
void CMixerScreen::ShowEffects() {
  // Cleared up front because with three empty slots no page is built, and Draw needs an empty list
  // to show its notice.
  GetPageList()->Clear();
  bool first = true;
  for (int slot = 0; slot < kSlots; ++slot) {
    CEffect* effect = m_Slots.GetEffectObject(g_CurrentChannel, slot);
    if (!effect) continue;
    // The last argument is 0 for the first page and 1 for later ones, which join it in the list,
    // as in the channel view above.
    BuildPage(effect, 0, first ? 0 : PAGE_OFFSET_BELOW, first ? 0 : 1);
    first = false;
  }
}

// Leaves m_FirstMixerChannel alone, yet DrawMasterMeters reads it; the caller has to keep the two
// equal or the meters would stand beside the wrong faders.
void CMixerScreen::ShowMixerColumns(int first) { m_Master.ShowColumns(first); }

CWidgetList* CMixerScreen::Widgets() {
  return m_View.m_MixerPage == kMasterView ? &m_Master.List() : GetPageList();
}

void CMixerScreen::Draw(CSurface& surface) {
  switch (m_View.m_MixerPage) {
    case kEffectsView:
      surface.Clear(MakeColour(32, 32, 32));
      // The panels are the effects' background, so they go down before the widgets.
      DrawEffectPanels(surface);
      break;
    case kMasterView:
      DrawBackground(surface, "MASTERMIXER");
      DrawMasterMeters(surface);
      break;
    default:
      DrawBackground(surface, "CHANNELMIXER");
      DrawChannelMeter(surface, kChannelMeterX, kChannelMeterY, kChannelMeterWidth, kChannelMeterHeight,
                       g_Engine.GetLevel(g_CurrentChannel));
      break;
  }
  CWidgetList* widgets = Widgets();
  if (widgets->Count() > 0) widgets->Draw(&surface);
  else DrawEmptyViewNotice(surface, "No Channel Effects", "Selected");
  // The band and then the toolbar come last, covering whatever reaches into their area.
  DrawBottomBand(surface);
  m_Toolbars.m_Mixer.Draw(surface);
}

void CMixerScreen::DrawEffectPanels(CSurface& surface) {
  CSurface& panel = GetUiBitmap("EFFECT");
  int drawn = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    // Counts filled slots just as ShowEffects does, so each panel lies under its own page: with
    // slots 0 and 2 filled, the panels stand at 0 and at one panel height.
    if (!m_Slots.GetEffectObject(g_CurrentChannel, slot)) continue;
    Blit(surface, 0, drawn * PAGE_PANEL_HEIGHT, panel.m_Width, panel.m_Height, panel, 0, 0, BLIT_COPY);
    ++drawn;
  }
}

void CMixerScreen::DrawMasterMeters(CSurface& surface) {
  DrawNeedle(surface, kLeftPivotX, kPivotY, g_Engine.GetMeterLeft());
  DrawNeedle(surface, kRightPivotX, kPivotY, g_Engine.GetMeterRight());
  // Used as it is, without the 0 to 11 limit the page applies to its columns, so the stored value
  // has to lie in that range already.
  const int first = m_View.m_FirstMixerChannel;
  for (int k = 0; k < CMasterMixerPage::kColumns; ++k) {
    // A column past the last channel is the master's, and shows the louder master meter.
    DrawChannelMeter(surface, kColumnMeterX + CMasterMixerPage::kColumnPitch * k, kColumnMeterY, kColumnMeterWidth,
                     kColumnMeterHeight, g_Engine.GetLevel(first + k));
  }
}

CToolbar& CMixerScreen::Toolbar() { return m_Toolbars.m_Mixer; }
