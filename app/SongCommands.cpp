/*
 * Replaces, saves, imports and deletes the open song by working on globals: the track set, the
 * transport, the engine and g_SongPath. The path and m_OwnFile go together: the flag says whether
 * the path names the song's real file or only a proposal for the next save. Commands that replace
 * the song settle the user's questions first, stop the transport, change the tracks, and only then
 * set the path, title and history. Save and SaveToOwnFile both end in WriteSong, Load and Browse
 * in LoadPath.
 */
#include "app/SongCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/FailureReport.h"
#include "app/MidiImportCommand.h"
#include "app/StatusMessage.h"
#include "app/Studio.h"
#include "app/StudioImportHost.h"
#include "app/UnsavedSongQuestion.h"
#include "app/WrittenFolders.h"
#include "audio/AudioEngine.h"
#include "platform/FileKind.h"
#include "platform/FileLocations.h"
#include "platform/FileSystem.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/MidiFileReader.h"
#include "sequencer/MidiImport.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/DropDownMenu.h"
#include "ui/FileList.h"
#include "ui/MessagePopup.h"
#include "ui/OpenFileDialog.h"
#include "ui/SaveFileDialog.h"

namespace {
constexpr int kImportMenuX = 50, kImportMenuY = 270;
constexpr uint32_t kLoadingMs = 1000;
// Label and pattern are separated by an embedded NUL, and the literal's own terminator makes the
// closing double NUL. String functions such as strlen would see only the label.
const char kSongFilter[] = "Song Files (*.song)\0*.song\0";
const char kMidiFilter[] = "MIDI Files (*.mid)\0*.mid\0";

bool Confirm(CStudio& studio, const char* title) {
  CMessagePopup popup;
  // Only the Yes button's 1 confirms; every other result counts as a refusal.
  return popup.Show(studio.m_Surface, title, "01Yes,02No", POPUP_SHOW_BUTTONS) == 1;
}

void Report(const char* text) { ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusDuration); }

// Whether the whole file parses as a Standard MIDI File, checked before the
// import clears the song; *error is the open's errno, 0 for a file read but
// refused.
bool IsReadableMidiFile(const char* path, int* error) {
  *error = 0;
  FILE* file = OpenRegularFile(path);
  if (!file) {
    *error = errno;
    return false;
  }
  MidiFileReader reader;
  reader.m_File = file;
  const int result = ReadMidiFile(&reader);
  std::fclose(file);
  return result == MIDI_OK;
}

// "<songs>/<name of the MIDI file>.song": where a save of the import goes.
void SongPathForImport(const char* midiPath, char* path, size_t size) {
  const char* slash = std::strrchr(midiPath, '/');
  std::string name = slash ? slash + 1 : midiPath;
  const size_t dot = name.rfind('.');
  // Only the last extension goes: "a.b.mid" gives "a.b.song". A leading dot is part of the name,
  // so ".mid" becomes ".mid.song" and not ".song".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  int length = std::snprintf(path, size, "%s/%s.song", CurrentFileLocations().songs.c_str(), name.c_str());
  // snprintf returns the length it needed, so a result equal to size already means a cut path. An
  // empty path is left instead of a truncated one.
  if (length < 0 || static_cast<size_t>(length) >= size) path[0] = '\0';
}
}  // namespace

void ResetSongPath() {
  int length = std::snprintf(g_SongPath, kMaxPath, "%s/noname.song", CurrentFileLocations().songs.c_str());
  if (length < 0 || static_cast<size_t>(length) >= kMaxPath) g_SongPath[0] = '\0';
}

void CSongCommands::SetSaveOption(int bit, bool on) {
  // Other bits keep their state: with options 5, switching bit 1 off leaves 4.
  if (on) m_Studio.m_SaveOptions |= bit;
  else m_Studio.m_SaveOptions &= ~bit;
}

void CSongCommands::Save() {
  if (m_Saving) return;
  m_Saving = true;
  char previous[kMaxPath];
  // The dialog writes its choice into g_SongPath, so the old path is copied first for WriteSong to
  // restore on failure.
  std::memcpy(previous, g_SongPath, kMaxPath);
  if (SaveFileDialog(m_Studio.m_Surface, "Save Song", g_SongPath, kMaxPath, ".song", kSongFilter)) WriteSong(previous);
  m_Saving = false;
}

void CSongCommands::SaveToOwnFile() {
  // Covers a file deleted or moved since it was loaded or saved. This stands before the m_Saving
  // test because Save makes that test itself.
  if (!m_OwnFile || !PathExists(g_SongPath) || IsFolder(g_SongPath)) return Save();
  if (m_Saving) return;
  char previous[kMaxPath];
  std::memcpy(previous, g_SongPath, kMaxPath);
  WriteSong(previous);
}

bool CSongCommands::WriteSong(const char* previousPath) {
  NoteWrittenFolder(g_SongPath);
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, m_Studio, &g_Sequencer);
  if (!song.SaveSong(g_SongPath, m_Studio.m_SaveOptions)) {
    // Read at once, since later library calls may overwrite errno.
    const int error = errno;
    char failed[kMaxPath];
    // The report must name the path that failed, and the next step overwrites it in g_SongPath.
    std::memcpy(failed, g_SongPath, kMaxPath);
    // The song is not in the new file: it stays known by its old path.
    std::snprintf(g_SongPath, kMaxPath, "%s", previousPath);
    ReportFailure("Save Error", error, failed);
    return false;
  }
  m_Studio.m_History.MarkSaved();
  m_OwnFile = true;
  m_Studio.m_FileList.Refresh();
  m_Studio.UpdateTitle();
  Report("Song Saved");
  return true;
}

bool CSongCommands::SelectedSongPath(char* path, unsigned size) const {
  const char* name = m_Studio.m_FileList.SelectedName();
  if (!name[0]) return false;
  int length = std::snprintf(path, size, "%s/%s", CurrentFileLocations().songs.c_str(), name);
  return length > 0 && static_cast<unsigned>(length) < size && PathExists(path) && !IsFolder(path);
}

void CSongCommands::Load() {
  char path[kMaxPath];
  // The selection is checked first, so the question about unsaved changes appears only when there
  // is a file to load.
  if (!SelectedSongPath(path, sizeof path) || !AskBeforeReplacingSong(m_Studio)) return;
  LoadPath(path);
}

void CSongCommands::Browse() {
  char path[kMaxPath] = {};
  if (!AskBeforeReplacingSong(m_Studio)) return;
  if (OpenFileDialog(m_Studio.m_Surface, "Load Song", path, sizeof path, ".song", kSongFilter)) LoadPath(path);
}

void CSongCommands::LoadPath(const char* path) {
  m_Studio.m_TransportCommands.StopAndSilence();
  m_Studio.ShowStatusNow("Loading...", kLoadingMs);
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, m_Studio, &g_Sequencer);
  const bool loaded = song.LoadSongFromPath(path);
  // What a failed load read stays, so the play list follows it either way.
  RebuildPlayList();
  // Cleared after a failed load too, because the tracks may no longer match the recorded steps.
  m_Studio.m_History.Clear();
  if (!loaded) {
    ReportFailure("Load Error", song.OpenError(), path);
    return;
  }
  // Copies kMaxPath bytes whatever the string's length, so callers must pass a buffer of that
  // size, as Load and Browse do.
  std::memcpy(g_SongPath, path, kMaxPath);
  m_OwnFile = true;
  m_Studio.UpdateTitle();
  m_Studio.ShowScreen(SCREEN_TRACKS);
  Report("Song Loaded");
  g_Transport.ReturnToZero();
}

void CSongCommands::Delete() {
  char path[kMaxPath];
  if (!SelectedSongPath(path, sizeof path)) return;
  if (!Confirm(m_Studio, "Delete Song")) return;
  // g_SongPath stays even if this was the open song's file; SaveToOwnFile then finds it gone and
  // opens the dialog.
  const bool removed = RemoveFile(path);
  m_Studio.m_FileList.Refresh();
  Report(removed ? "Song Deleted!" : "Delete Error");
}

void CSongCommands::New() {
  // Unsaved changes are asked about; a saved song still asks as it always did.
  const bool keep = m_Studio.m_History.Unsaved() ? !AskBeforeReplacingSong(m_Studio) : !Confirm(m_Studio, "Are you sure");
  if (keep) return;
  // A playing transport would go on delivering the old song's notes.
  m_Studio.m_TransportCommands.StopAndSilence();
  ResetSongPath();
  m_OwnFile = false;
  midi.ClearAll();
  m_Studio.RemoveAllInstruments();
  m_Studio.RemoveAllEffects();
  // Comes after the tracks are cleared, so that the play list is built from the empty song.
  RebuildPlayList();
  m_Studio.m_History.Clear();
  g_Transport.ReturnToZero();
  m_Studio.SetChannelView(0, 0);  // channel 1 current, the list at its top
  m_Studio.UpdateTitle();
  m_Studio.ShowScreen(SCREEN_TRACKS);
}

void CSongCommands::Import() {
  if (!AskBeforeReplacingSong(m_Studio)) return;
  const int mode = g_DropDownMenu.Open(m_Studio.m_Surface, kImportMenuX, kImportMenuY, kMidiImportModeMenu);
  if (mode < MIDI_IMPORT_BY_TRACK || mode > MIDI_IMPORT_GENERAL_MIDI) return;
  char path[kMaxPath] = {};
  if (!OpenFileDialog(m_Studio.m_Surface, "Import MIDI", path, sizeof path, "", kMidiFilter)) return;
  int error = 0;
  // The mode and file are settled and the file parsed before playback stops, so backing out or a
  // bad file costs nothing.
  if (!IsReadableMidiFile(path, &error)) {
    ReportFailure("Import Error", error, path);
    return;
  }
  m_Studio.m_TransportCommands.StopAndSilence();
  if (m_Studio.ImportMidi(path, mode)) {
    SongPathForImport(path, g_SongPath, kMaxPath);
    // The path is only a proposal: with the flag set, SaveToOwnFile would overwrite an existing
    // song of the same name without asking.
    m_OwnFile = false;
    m_Studio.UpdateTitle();
  }
}
