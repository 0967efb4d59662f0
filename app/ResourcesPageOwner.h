#pragma once
#include "app/PatchCommands.h"
#include "app/SongCommands.h"
#include "app/StudioExport.h"
#include "ui/PageOwner.h"

class CStudio;

// The application's pages of the file and settings screen and the patch
// buttons of the instrument screen: page 2 "Voice Patches", page 3 "Load
// Song", page 4 "Save Song" (what a saved song holds), page 5 "Preferences"
// with the "Resources" frame. GetPage hands out all of them with the values
// in effect now; HandleEvent carries out their controls. Main thread only.
class CResourcesPageOwner : public CPageOwner {
public:
  // Pages of the descriptor array.
  static constexpr int kPatchPage = 2, kLoadSongPage = 3, kSaveSongPage = 4, kPreferencesPage = 5;
  // Control ids.
  static constexpr int kSaveSong = 5, kSavePatches = 6, kSaveMixer = 7, kSaveEffects = 8, kDeleteSong = 9,
                       kNewSong = 10, kImport = 11, kLoadSong = 21, kLoadPatch = 210, kSavePatch = 211,
                       kDeletePatch = 212, kSaveControllers = 213, kExportWav = 214, kExportStems = 215,
                       kExportMidi = 216, kBrowseSong = 217;

  explicit CResourcesPageOwner(CStudio& studio);

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;

  CSongCommands& Songs() { return m_Songs; }
  CPatchCommands& Patches() { return m_Patches; }
  CStudioExport& Exports() { return m_Exports; }

private:
  static constexpr int kDescCount = 40;

  void RefreshValues();
  bool ApplyPreference(int id, float value);
  void ApplyChanges();

  CStudio& m_Studio;
  CSongCommands m_Songs;
  CPatchCommands m_Patches;
  CStudioExport m_Exports;
  ParamDesc m_Page[kDescCount];
  int m_Count = 0;
};
