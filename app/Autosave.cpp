#include "app/Autosave.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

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
// Modification time in nanoseconds, or -1 when the file is missing.
int64_t ModifiedNs(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}
}  // namespace

std::string CAutosave::Path(const char* name) const { return std::string(g_ProgramDir) + "/" + name; }

void CAutosave::Start(uint32_t intervalMs, uint32_t now) {
  m_IntervalMs = intervalMs ? intervalMs : kDefaultIntervalMs;
  m_LastCheck = now;
  m_WrittenRevision = m_Studio.m_History.Revision();
  m_Started = true;
}

void CAutosave::Poll(uint32_t now) {
  if (!m_Started || now - m_LastCheck < m_IntervalMs) return;
  m_LastCheck = now;
  WriteIfChanged();
}

bool CAutosave::WriteIfChanged() {
  const CEditHistory& history = m_Studio.m_History;
  if (!history.Unsaved() || history.Revision() == m_WrittenRevision) return true;
  if (!Write()) return false;
  m_WrittenRevision = history.Revision();
  return true;
}

// The song's name first: a backup is never there without it. The song file
// reads the instruments' and effects' settings without the audio lock.
bool CAutosave::Write() {
  CAtomicFile name;
  FILE* file = name.Open(NamePath());
  if (!file) return false;
  const size_t length = std::strlen(g_SongPath);
  if (std::fwrite(g_SongPath, 1, length, file) != length) {
    name.Abort();
    return false;
  }
  if (!name.Commit()) return false;
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, m_Studio, &g_Sequencer);
  return song.SaveSong(BackupPath().c_str(), SAVE_ALL);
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
  const int64_t original = song.empty() ? -1 : ModifiedNs(song);
  return backup >= 0 && (original < 0 || backup > original);
}

void CAutosave::KeepAside() {
  std::rename(BackupPath().c_str(), Path(kPreviousBackup).c_str());
  std::rename(NamePath().c_str(), Path(kPreviousName).c_str());
}

bool CAutosave::OfferRestore() {
  m_LeaveForNextStart = false;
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
  if (!song.empty()) std::snprintf(g_SongPath, kMaxPath, "%s", song.c_str());
  m_Studio.m_History.MarkChanged();
  m_Studio.UpdateTitle();
  return true;
}
