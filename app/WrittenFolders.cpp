/*
 * Keeps a text file of absolute folder paths, one to a line, that is read whole, changed in memory
 * and written back through an atomic file. A set in memory spares the disk when the same folder
 * comes up again in one run. Taking the list deletes the file and clears that set together, so
 * that a folder noted afterwards is written down again.
 */
#include "app/WrittenFolders.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/BackupLocation.h"
#include "platform/AtomicFile.h"
#include "platform/FileKind.h"
#include "platform/FileSystem.h"

namespace {
constexpr const char* kListName = "/written-folders";
constexpr size_t kMaxFolders = 64;  // beyond this, the oldest are forgotten
constexpr size_t kMaxLine = 4096;

std::string ListPath() {
  const std::string folder = BackupFolder();
  return folder.empty() ? std::string() : folder + kListName;
}

std::vector<std::string> ReadList() {
  std::vector<std::string> folders;
  const std::string path = ListPath();
  FILE* file = path.empty() ? nullptr : OpenRegularFile(path.c_str());
  if (!file) return folders;
  char line[kMaxLine];
  while (folders.size() < kMaxFolders && std::fgets(line, sizeof line, file)) {
    std::string folder(line);
    if (!folder.empty() && folder.back() == '\n') folder.pop_back();
    // Entries are absolute paths, so blank or damaged lines without a leading slash drop out.
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
  }
  std::fclose(file);
  return folders;
}

bool WriteList(const std::vector<std::string>& folders) {
  CAtomicFile output;
  FILE* file = output.Open(ListPath());
  if (!file) return false;
  for (const std::string& folder : folders) std::fprintf(file, "%s\n", folder.c_str());
  return output.Commit();
}

// What this run has already put on the list.
std::set<std::string>& Noted() {
  static std::set<std::string> noted;
  return noted;
}
}  // namespace

void NoteWrittenFolder(const std::string& path) {
  std::error_code error;
  const std::string folder = std::filesystem::absolute(std::filesystem::path(path).parent_path(), error).string();
  // A newline inside a folder's name would read back as two entries, so such a folder is not
  // listed.
  if (error || folder.empty() || folder.find('\n') != std::string::npos || ListPath().empty()) return;
  if (!Noted().insert(folder).second) return;
  std::vector<std::string> folders = ReadList();
  if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return;
  folders.push_back(folder);
  // ReadList returns at most 64 entries, so one more makes 65 and dropping the first restores the
  // limit.
  if (folders.size() > kMaxFolders) folders.erase(folders.begin());
  WriteList(folders);
}

std::vector<std::string> TakeWrittenFolders() {
  std::vector<std::string> folders = ReadList();
  const std::string path = ListPath();
  if (!path.empty()) RemoveFile(path.c_str());
  Noted().clear();
  return folders;
}
