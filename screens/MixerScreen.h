#pragma once
#include "screens/MasterMixerPage.h"
#include "screens/Screen.h"

class CPageOwner;
class CSongSlots;

// Screen 4: the current channel's strip with its meter and the effect-slot
// controls (view 1), its insert effects stacked in panels (view 2) and the
// master mixer with its needles and six columns (view 3).
class CMixerScreen : public CScreen {
public:
  static constexpr int kChannelView = 1, kEffectsView = 2, kMasterView = 3;
  // Where the meters stand, and their segments' sizes.
  static constexpr int kChannelMeterX = 14, kChannelMeterY = 96, kChannelMeterWidth = 4, kChannelMeterHeight = 9;
  static constexpr int kColumnMeterX = 5, kColumnMeterY = 158, kColumnMeterWidth = 3, kColumnMeterHeight = 4;
  static constexpr int kLeftPivotX = 60, kRightPivotX = 180, kPivotY = 79;

  // `owner` is the application's page owner: the effect-slot controls and
  // the master mixer's scroll bar.
  CMixerScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots, CPageOwner& owner);

  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
  CWidgetList* Widgets() override;
  // The master mixer's columns from channel `first` on, updated in place.
  void ShowMixerColumns(int first);

private:
  void ShowEffects();
  void DrawEffectPanels(CSurface& surface);
  void DrawMasterMeters(CSurface& surface);

  const CSongSlots& m_Slots;
  CPageOwner& m_Owner;
  CMasterMixerPage m_Master;
};
