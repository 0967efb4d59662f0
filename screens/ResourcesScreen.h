#pragma once
#include "screens/Screen.h"

class CFileList;
class CPageOwner;

// Screen 5: songs (load and save views) and the preferences with the
// processor and memory meters. The views are pages of the application's
// owner; the load view also shows the file list aimed at the songs folder.
class CResourcesScreen : public CScreen {
public:
  // The views (m_ResourcesPage).
  static constexpr int kLoadView = 0, kSaveView = 1, kPreferencesView = 2;

  CResourcesScreen(CStudioView& view, CScreenToolbars& toolbars, CFileList& files, CPageOwner& owner)
      : CScreen(view, toolbars), m_Files(files), m_Owner(owner) {}

  void Show() override;
  void Draw(CSurface& surface) override;
  CToolbar& Toolbar() override;
  CWidgetList* Widgets() override;
  // Whether the file list is on screen (it takes the taps the widgets leave).
  bool ShowsFileList() const;

private:
  CFileList& m_Files;
  CPageOwner& m_Owner;
};
