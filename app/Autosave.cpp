#include "app/Autosave.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/BackupLocation.h"
#include "app/FailureReport.h"
#include "app/SongCommands.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "ui/MessagePopup.h"
#include "ui/ModalLoop.h"

namespace {
// Where versions before the backup folder kept the backup.
constexpr const char* kOldBackup = "autosave.song";
constexpr const char* kOldName = "autosave.name";

// Modification time in nanoseconds, or -1 when the file is missing.
int64_t ModifiedNs(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The name file that goes with a backup file.
std::string NameFileOf(const std::string& backup) {
  return backup.substr(0, backup.rfind('.')) + ".name";
}

// Moves a backup and its name file; rename keeps their times.
void MoveBackup(const std::string& from, const std::string& to) {
  std::rename(from.c_str(), to.c_str());
  std::rename(NameFileOf(from).c_str(), NameFileOf(to).c_str());
}
}  // namespace

std::string CAutosave::Path(const char* stem, const char* extension) const {
  return BackupFolder() + "/" + stem + extension;
}

void CAutosave::Start(uint32_t intervalMs, uint32_t now) {
  m_IntervalMs = intervalMs ? intervalMs : kDefaultIntervalMs;
  m_LastCheck = now;
  m_WrittenRevision = m_Studio.m_History.Revision();
  m_Started = true;
}

void CAutosave::Poll(uint32_t now) {
  if (!m_Started || now - m_LastCheck < m_IntervalMs) return;
  m_LastCheck = now;
  if (!WriteIfChanged()) ReportFailedWrite(errno);
}

bool CAutosave::WriteIfChanged() {
  const CEditHistory& history = m_Studio.m_History;
  if (m_Held || !history.Unsaved() || history.Revision() == m_WrittenRevision) return true;
  if (!Write()) return false;
  m_WrittenRevision = history.Revision();
  return true;
}

bool CAutosave::WriteForExit() {
  if (!m_Studio.m_History.Unsaved()) return false;
  if (!WriteIfChanged()) ReportFailedWrite(errno);
  return true;
}

void CAutosave::ReportFailedWrite(int error) { ReportFailure("Backup Failed", error, BackupPath().c_str()); }

// The song's name first: a backup is never there without it. Both take the
// song file's permission bits (a new song's when it was never saved). The
// song file reads the instruments' and effects' settings without the audio
// lock.
bool CAutosave::Write() {
  if (BackupFolder().empty()) return false;
  CAtomicFile name;
  FILE* file = name.Open(NamePath(), g_SongPath);
  if (!file) return false;
  const size_t length = std::strlen(g_SongPath);
  if (std::fwrite(g_SongPath, 1, length, file) != length) {
    name.Abort();
    return false;
  }
  if (!name.Commit()) return false;
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, m_Studio, &g_Sequencer);
  return song.SaveSong(BackupPath().c_str(), SAVE_ALL, g_SongPath);
}

void CAutosave::Remove() {
  if (m_LeaveForNextStart) return;
  RemoveFile(BackupPath().c_str());
  RemoveFile(NamePath().c_str());
}

std::string CAutosave::ReadSongName() const {
  std::ifstream in(NamePath(), std::ios::binary);
  std::string name((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A name that does not fit the program's paths is no name.
  return name.size() < kMaxPath && name.find('\0') == std::string::npos ? name : std::string();
}

bool CAutosave::NewerThanItsSong(const std::string& song) const {
  const int64_t backup = ModifiedNs(BackupPath());
  // With no path, or no file at it, the song's time is -1 and an existing backup wins; equal times
  // do not count as newer.
  const int64_t original = song.empty() ? -1 : ModifiedNs(song);
  return backup >= 0 && (original < 0 || backup > original);
}

// The oldest kept backup goes; the others move one place down.
void CAutosave::KeepAside() {
  RemoveFile(EarlierPath(kEarlierKept).c_str());
  RemoveFile(NameFileOf(EarlierPath(kEarlierKept)).c_str());
  for (int n = kEarlierKept - 1; n >= 1; --n) MoveBackup(EarlierPath(n), EarlierPath(n + 1));
  MoveBackup(BackupPath(), EarlierPath(1));
}

// An older version's backup lies in the program folder, always with its
// name file beside it (a song saved as "autosave" has none). It becomes the
// current backup unless there is one already; then it waits for a later start.
void CAutosave::AdoptOldBackup() {
  const std::string oldBackup = std::string(g_ProgramDir) + "/" + kOldBackup;
  const std::string oldName = std::string(g_ProgramDir) + "/" + kOldName;
  if (!PathExists(oldBackup.c_str()) || !PathExists(oldName.c_str()) || PathExists(BackupPath().c_str())) return;
  if (BackupFolder().empty()) return;
  std::rename(oldName.c_str(), NamePath().c_str());
  std::rename(oldBackup.c_str(), BackupPath().c_str());
}

bool CAutosave::OfferRestore() {
  m_LeaveForNextStart = false;
  AdoptOldBackup();
  if (!PathExists(BackupPath().c_str())) return false;
  const std::string song = ReadSongName();
  if (!NewerThanItsSong(song)) {
    KeepAside();  // the song was saved after it: nothing is lost, but nothing is thrown away either
    return false;
  }
  m_Studio.DrawFrame();
  CMessagePopup popup;
  if (popup.Show(m_Studio.m_Surface, "Restore Unsaved Song?", "01Yes,02No", POPUP_SHOW_BUTTONS) != 1) {
    // A question cut short by the studio's end (a close request, a signal)
    // is asked again at the next start.
    if (ModalLoopInterrupted()) m_LeaveForNextStart = true;
    else KeepAside();
    return false;
  }
  if (!m_Studio.OpenFile(BackupPath().c_str())) return false;
  // Never the backup's own path: a save would go into the backup folder.
  if (song.empty()) ResetSongPath();
  else std::snprintf(g_SongPath, kMaxPath, "%s", song.c_str());
  m_Studio.m_History.MarkChanged();
  m_Studio.UpdateTitle();
  return true;
}
