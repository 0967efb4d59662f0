/*
 * Shows the song loading, song saving or preferences view, chosen by m_ResourcesPage. Show
 * rebuilds the page list for that view and Draw paints whatever the list holds, so Show has to run
 * after each change of the view number.
 */
#include "screens/ResourcesScreen.h"

#include <cstdio>

#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"
#include "screens/FileListPlacement.h"
#include "screens/ResourceMeters.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "ui/FileList.h"
#include "ui/PageBuilder.h"
#include "ui/WidgetList.h"

namespace {
// The application owner's page of each view.
constexpr int kLoadSongPage = 3, kSaveSongPage = 4, kPreferencesPage = 5;
}  // namespace

void CResourcesScreen::Show() {
  switch (m_View.m_ResourcesPage) {
    case kLoadView:
      // The demo songs were copied into the user's folder at the first start.
      AimFileList(m_Files, CurrentFileLocations().songs, std::string(), "*.song");
      BuildPage(&m_Files, 0, 0, 0);
      BuildPage(&m_Owner, kLoadSongPage, 0, 1);
      break;
    case kSaveView: BuildPage(&m_Owner, kSaveSongPage, 0, 0); break;
    case kPreferencesView: BuildPage(&m_Owner, kPreferencesPage, 0, 0); break;
    // An unknown view number empties the list, so the previous view's widgets don't linger.
    default: GetPageList()->Clear(); break;
  }
}

bool CResourcesScreen::ShowsFileList() const { return m_View.m_ResourcesPage == kLoadView; }

void CResourcesScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "VOICE");
  DrawBottomBand(surface);
  GetPageList()->Draw(&surface);
  if (ShowsFileList()) m_Files.Draw(surface);
  // The readings are taken anew for each frame, and only while the preferences are shown.
  if (m_View.m_ResourcesPage == kPreferencesView) DrawResourceMeters(surface, ReadResources());
  m_Toolbars.m_Resources.Draw(surface);
}

CToolbar& CResourcesScreen::Toolbar() { return m_Toolbars.m_Resources; }

// The list is shared, not this screen's own: the patch view builds its page in it too, so it holds
// the page built last.
CWidgetList* CResourcesScreen::Widgets() { return GetPageList(); }
