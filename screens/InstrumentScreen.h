#pragma once
#include "screens/Screen.h"

class CPatchView;

// Screen 3: the current channel's instrument: its type, its patches and the
// instrument's own pages, one view at a time from the sub-page toolbar.
class CInstrumentScreen : public CScreen {
public:
  static constexpr int kPatchView = 1;

  using CScreen::CScreen;
  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
  CWidgetList* Widgets() override;
  // The patch list and buttons of view 1.
  void SetPatchView(CPatchView* view) { m_PatchView = view; }

private:
  CPatchView* m_PatchView = nullptr;
};
