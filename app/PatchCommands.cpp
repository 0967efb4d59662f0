/*
 * Moves patches between files and the current channel's instrument. Loading reads the whole file
 * into memory, tries it on a throwaway instrument of the same type and then loads it into the live
 * one under the audio lock. Saving asks for a path in a dialog and writes through an atomic file,
 * while load and delete take their path from the file list's selection.
 */
#include "app/PatchCommands.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/FailureReport.h"
#include "app/StatusMessage.h"
#include "app/Studio.h"
#include "app/WrittenFolders.h"
#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/InstrumentFactory.h"
#include "platform/AtomicFile.h"
#include "platform/FileKind.h"
#include "platform/FileLocations.h"
#include "platform/FileSystem.h"
#include "platform/ProgramGlobals.h"
#include "ui/FileList.h"
#include "ui/MessagePopup.h"
#include "ui/SaveFileDialog.h"

namespace {
const char kProtectedPatch[] = "gm.drumkit";

void Report(const char* text) { ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusDuration); }

bool ReadWholeFile(const char* path, std::vector<uint8_t>* data) {
  FILE* file = OpenRegularFile(path);
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  // An empty file, a failed ftell (-1) and a file above the limit are turned down here, before the
  // buffer is sized from the number.
  ok = ok && size > 0 && size <= CPatchCommands::kMaxPatchBytes && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    data->resize(static_cast<size_t>(size));
    ok = std::fread(data->data(), 1, data->size(), file) == data->size();
  }
  std::fclose(file);
  return ok;
}

// Loads a body from memory; `lock` holds the audio lock around the load.
bool LoadBody(CInstrument* instrument, std::vector<uint8_t>& data, bool lock) {
  FILE* body = fmemopen(data.data(), data.size(), "rb");
  if (!body) return false;
  bool loaded;
  if (lock) {
    // The body is already in memory, so the lock is held for the parsing and not for the disk.
    g_Engine.Lock();
    loaded = instrument->Load(body);
    g_Engine.Unlock();
  } else {
    loaded = instrument->Load(body);
  }
  std::fclose(body);
  return loaded;
}

// Whether an instrument of the type takes the body: tried on a fresh one,
// since a refused body may have changed part of the instrument that read it.
bool TypeAcceptsBody(int type, std::vector<uint8_t>& data) {
  CInstrument* trial = CreateInstrument(type);
  if (!trial) return false;
  ApplyInstrumentDefaults(trial, type);
  // The trial is created and deleted here and never put in a channel, so it loads without the
  // lock.
  const bool accepted = LoadBody(trial, data, false);
  DeleteInstrument(trial, type);
  return accepted;
}
}  // namespace

bool CPatchCommands::SelectedPatchPath(char* path, unsigned size) const {
  const std::string selected = m_Studio.m_FileList.SelectedPath();
  if (selected.empty()) return false;
  int length = std::snprintf(path, size, "%s", selected.c_str());
  // snprintf returns the length the whole path needs, so a result of size or more means the path
  // was cut short. A cut path could name another file, which Load would then read or Delete
  // remove.
  return length > 0 && static_cast<unsigned>(length) < size && PathExists(path) && !IsFolder(path);
}

void CPatchCommands::Load() {
  const int channel = g_CurrentChannel;
  CInstrument* instrument = m_Studio.GetInstrumentObject(channel);
  char path[kMaxPath];
  if (!instrument || !SelectedPatchPath(path, sizeof path)) return;
  std::vector<uint8_t> data;
  // Cleared first because ReadWholeFile can also fail without a system error, for example on an
  // oversized file, and an old errno would then be reported as the cause.
  errno = 0;
  if (!ReadWholeFile(path, &data)) {
    ReportFailure("Load Error", errno, path);
    return;
  }
  // The order matters: a refused trial ends the test, so the live instrument never starts on a
  // body its type rejects. An accepted body is parsed twice, once by each instrument.
  if (!TypeAcceptsBody(m_Studio.GetInstrumentType(channel), data) || !LoadBody(instrument, data, true)) {
    ReportFailure("Load Error", 0, path);
    return;
  }
  m_Studio.m_History.MarkChanged();
  Report("Patch Loaded");
}

void CPatchCommands::Save() {
  CInstrument* instrument = m_Studio.GetInstrumentObject(g_CurrentChannel);
  if (m_Saving || !instrument || !instrument->m_PatchType) return;
  const PatchType& type = *instrument->m_PatchType;
  // The pattern without its '*' is the extension (".poly").
  const char* extension = type.pattern[0] == '*' ? type.pattern + 1 : type.pattern;
  char filter[128];
  // Each %c writes a NUL, giving the title, NUL, the pattern, NUL; snprintf's own terminator then
  // ends the list with a second NUL.
  std::snprintf(filter, sizeof filter, "%s%c%s%c", type.title, '\0', type.pattern, '\0');
  char path[kMaxPath];
  int length = std::snprintf(path, sizeof path, "%s/noname%s", CurrentFileLocations().patches.c_str(), extension);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) return;
  m_Saving = true;
  if (SaveFileDialog(m_Studio.m_Surface, "Save Patch", path, sizeof path, extension, filter)) {
    NoteWrittenFolder(path);
    CAtomicFile output;
    FILE* file = output.Open(path);
    bool saved = false;
    if (file) {
      // Replayed controller values change the instrument on the mixing thread.
      g_Engine.Lock();
      saved = instrument->Save(file);
      g_Engine.Unlock();
      if (!saved) output.Abort();
      // Commit is tried only when the instrument wrote its whole body, and a failed commit also
      // counts as a failed save.
      saved = saved && output.Commit();
    }
    // Copied before the refresh, whose own file calls could overwrite errno.
    const int error = errno;
    m_Studio.m_FileList.Refresh();
    if (saved) Report("Patch Saved");
    else ReportFailure("Save Error", error, path);
  }
  m_Saving = false;
}

void CPatchCommands::Delete() {
  char path[kMaxPath];
  if (!SelectedPatchPath(path, sizeof path)) return;
  CMessagePopup popup;
  // The answer is the number in front of the chosen text, so 1 is Yes and any other result keeps
  // the file.
  if (popup.Show(m_Studio.m_Surface, "Delete Patch", "01Yes,02No", POPUP_SHOW_BUTTONS) != 1) return;
  // The default drum kit every new drum machine loads, however it is spelled,
  // and the patches the program ships with (read-only when installed).
  if (m_Studio.m_FileList.SelectedIsBundled() || strcasecmp(m_Studio.m_FileList.SelectedName(), kProtectedPatch) == 0) {
    Report("Access Denied");
    return;
  }
  const bool removed = RemoveFile(path);
  m_Studio.m_FileList.Refresh();
  Report(removed ? "Patch Deleted!" : "Delete Error");
}
