#pragma once

class CStudio;

// g_SongPath back to "<program folder>/songs/noname.song" (empty when that
// does not fit): where the next save of a new song goes.
void ResetSongPath();

// The song buttons of the file and settings screen: save (with the save
// options), load, delete, start anew and import a Standard MIDI File. Each
// reports its outcome on the status line; those that replace the open song
// ask about its unsaved changes first. Main thread only.
class CSongCommands {
public:
  explicit CSongCommands(CStudio& studio) : m_Studio(studio) {}

  // The save dialog from the current song's path, then the song with the
  // chunks the save options choose. A failure keeps any old file as it was.
  void Save();
  // Ctrl+S: a song loaded from or saved to its file goes straight back to
  // it, without a question; any other song asks for a name as Save does.
  void SaveToOwnFile();
  // Whether g_SongPath is the file the song was loaded from or saved to
  // (not an import's or a new song's proposed name).
  void SetOwnFile(bool own) { m_OwnFile = own; }
  bool HasOwnFile() const { return m_OwnFile; }
  // The second half of Save, once the path is chosen: writes the song to
  // g_SongPath, refreshes the list and reports. False (and the old path
  // back) when it could not be written.
  bool WriteSong(const char* previousPath);
  // The file list's selected song; nothing without a selected file.
  void Load();
  // The open dialog, for a song in any folder; then as Load.
  void Browse();
  // Asks "Delete Song" first; nothing without a selected file.
  void Delete();
  // Asks "Are you sure" first; the tempo, metre, song end and mixer stay.
  void New();
  // The import mode menu, then the "Import MIDI" dialog. A file that is not a
  // readable Standard MIDI File leaves the open song as it was.
  void Import();

  // Save-option bit (1 mixer, 2 patches, 4 effects, 8 controllers) on or off.
  void SetSaveOption(int bit, bool on);

private:
  bool SelectedSongPath(char* path, unsigned size) const;
  void LoadPath(const char* path);

  CStudio& m_Studio;
  bool m_Saving = false;  // a save dialog is open: a second "Save" is ignored
  bool m_OwnFile = false;
};
