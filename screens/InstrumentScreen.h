#pragma once
#include "screens/Screen.h"

class CInstrument;
class CPageOwner;
class CPatchView;
class CSongSlots;

// Screen 3: the current channel's instrument: its type (view 0), its
// patches (view 1) and the instrument's own pages (view 2 and up), one view
// at a time from the sub-page toolbar. On view 2 the sampler shows its
// waveform and the PadSynth its harmonics, both edited with the stylus.
class CInstrumentScreen : public CScreen {
public:
  static constexpr int kTypeView = 0, kPatchView = 1, kFirstInstrumentView = 2;
  // The sampler's waveform display.
  static constexpr int kSampleX = 9, kSampleY = 208, kSampleWidth = 220, kSampleHeight = 65;

  // `owner` is the application's page owner, whose page 0 chooses the type.
  CInstrumentScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots, CPageOwner& owner);

  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
  CWidgetList* Widgets() override;
  bool StylusHook(int x, int y) override;
  // The patch list and buttons of view 1.
  void SetPatchView(CPatchView* view) { m_PatchView = view; }

private:
  CInstrument* Instrument() const;
  int InstrumentType() const;

  const CSongSlots& m_Slots;
  CPageOwner& m_Owner;
  CPatchView* m_PatchView = nullptr;
};
