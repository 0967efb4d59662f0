#pragma once

class CInstrument;
class CStudio;

// The patch buttons of the instrument screen: load the selected patch into
// the current channel's instrument, save the instrument as a patch, delete
// the selected patch. Patches live in the "patches" folder beside the
// program; the bundled default drum kit is never deleted. Main thread only.
class CPatchCommands {
public:
  explicit CPatchCommands(CStudio& studio) : m_Studio(studio) {}

  // A patch the instrument refuses leaves it as it was.
  void Load();
  // Written to a new file that replaces the old one only when complete.
  void Save();
  // Asks "Delete Patch" first.
  void Delete();

  // Patch files larger than this are refused before they are read.
  static constexpr long kMaxPatchBytes = 256L * 1024 * 1024;

private:
  bool SelectedPatchPath(char* path, unsigned size) const;

  CStudio& m_Studio;
  bool m_Saving = false;  // a save dialog is open: a second "Save" is ignored
};
