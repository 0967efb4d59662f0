/*
 * Lists the patch files that fit the current channel's instrument. Show and Draw both ask
 * ShowsFileList first, so a channel with no instrument, or with one that has no patch type, gets
 * an empty page and no list.
 */
#include "screens/PatchView.h"

#include "instruments/Instrument.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"
#include "screens/FileListPlacement.h"
#include "sequencer/SongSlots.h"
#include "ui/FileList.h"
#include "ui/PageBuilder.h"
#include "ui/WidgetList.h"

namespace {
constexpr int kPatchPage = 2;  // the application owner's patch buttons
}  // namespace

bool CPatchView::ShowsFileList() const {
  const CInstrument* instrument = m_Slots.GetInstrumentObject(g_CurrentChannel);
  return instrument && instrument->m_PatchType;
}

void CPatchView::Show() {
  if (!ShowsFileList()) {
    GetPageList()->Clear();
    return;
  }
  const FileLocations locations = CurrentFileLocations();
  // Both pointers are known to be non-null here, because ShowsFileList has just tested them.
  AimFileList(m_Files, locations.patches, locations.bundledPatches, m_Slots.GetInstrumentObject(g_CurrentChannel)->m_PatchType->pattern);
  BuildPage(&m_Files, 0, 0, 0);
  BuildPage(&m_Owner, kPatchPage, 0, 1);
}

void CPatchView::Draw(CSurface& surface) {
  if (ShowsFileList()) m_Files.Draw(surface);
}
