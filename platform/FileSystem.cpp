/*
 * Wraps the POSIX calls for listing folders, deleting files and testing paths, turning null and
 * empty paths into plain failures. The functions share no state. Tests of what a path is follow
 * links through stat, while RemoveFile looks at the link itself.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstring>

namespace {
// Each test runs only if the one before found a dot, so nothing past the terminator is read. Names
// such as "..." or ".x" are kept.
bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Whether an entry is a folder; the entry type when the system gives one,
// else (links, file systems that leave it unknown) what stat says.
bool EntryIsFolder(const char* folder, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += entry->d_name;
  return IsFolder(path.c_str());
}
}  // namespace

bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  if (!folder || !*folder) return false;
  DIR* dir = opendir(folder);
  if (!dir) return false;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared each time round because the stat in EntryIsFolder may have set it.
    errno = 0;
    const dirent* entry = readdir(dir);
    if (!entry) break;
    if (IsDotEntry(entry->d_name)) continue;
    entries->push_back({entry->d_name, EntryIsFolder(folder, entry)});
  }
  bool complete = errno == 0;  // a read error half way is no listing
  closedir(dir);
  if (!complete) {
    entries->clear();
    return false;
  }
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool RemoveFile(const char* path) {
  if (!path || !*path) return false;
  struct stat info;
  // lstat does not follow links, so a link to a folder can be deleted and its target stays.
  if (lstat(path, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return unlink(path) == 0;
}

bool PathExists(const char* path) {
  struct stat info;
  return path && *path && stat(path, &info) == 0;
}

bool IsFolder(const char* path) {
  struct stat info;
  return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string AbsolutePath(const char* path) {
  if (!path || !*path) return std::string();
  char resolved[PATH_MAX];
  // realpath fails when the path does not exist, as for a file about to be saved. The path is then
  // only put behind the current folder, with links and ".." left in it.
  if (realpath(path, resolved)) return resolved;
  if (path[0] == '/') return path;
  char folder[PATH_MAX];
  if (!getcwd(folder, sizeof folder)) return path;
  return std::string(folder) + "/" + path;
}
