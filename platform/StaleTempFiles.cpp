#include "platform/StaleTempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {
constexpr const char* kWriterInfix = ".tmp-";
constexpr const char* kExportPrefix = "quavrion-export-";
constexpr const char* kExportSuffix = ".song";
constexpr const char* kStemsPrefix = ".stems-";
constexpr size_t kRandomLength = 6;  // the X's of both patterns
// What the program writes through the atomic writer: songs, patches,
// exports, the preferences, the backups and their lists.
constexpr const char* kWrittenEndings[] = {".song", ".poly", ".pad", ".sampler", ".drumkit", ".wav", ".flac", ".ogg", ".mp3", ".mid",
                                           "PREFS.DAT", ".backup", ".name", "written-folders"};

// Six letters or digits, as both mkstemps and the atomic writer draw them.
bool IsRandomPart(const char* text) {
  for (size_t i = 0; i < kRandomLength; ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

bool Before(const timespec& time, const timespec& limit) {
  return time.tv_sec < limit.tv_sec || (time.tv_sec == limit.tv_sec && time.tv_nsec < limit.tv_nsec);
}

// Removes `path` if it is a regular file written before `before` that nobody
// holds locked. The check is made on the opened file, which is never followed
// through a link.
bool RemoveIfStale(const std::string& path, const timespec& before) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat info;
  bool stale = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && Before(info.st_mtim, before) &&
               flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  // Still the same file under that name: unlink goes by name.
  struct stat now;
  stale = stale && lstat(path.c_str(), &now) == 0 && now.st_ino == info.st_ino && now.st_dev == info.st_dev;
  const bool removed = stale && unlink(path.c_str()) == 0;
  close(descriptor);
  return removed;
}
bool HasRandomTail(const std::string& name, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return name.size() == length + kRandomLength && name.compare(0, length, prefix) == 0 &&
         IsRandomPart(name.c_str() + length);
}

// Removes the folder `path` when it was last changed before `before` and no
// process holds it locked, with the plain files in it (a scratch folder holds
// nothing else; anything else keeps it). Nothing is followed through a link.
bool RemoveFolderIfStale(const std::string& path, const timespec& before) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat info;
  bool stale = fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode) && Before(info.st_mtim, before) &&
               flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  if (stale) {
    if (DIR* dir = fdopendir(dup(descriptor))) {
      while (dirent* entry = readdir(dir)) {
        struct stat file;
        if (fstatat(descriptor, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(file.st_mode))
          unlinkat(descriptor, entry->d_name, 0);
      }
      closedir(dir);
    }
    struct stat now;
    stale = lstat(path.c_str(), &now) == 0 && now.st_ino == info.st_ino && now.st_dev == info.st_dev;
  }
  const bool removed = stale && rmdir(path.c_str()) == 0;
  close(descriptor);
  return removed;
}
}  // namespace

bool IsScratchFolderName(const std::string& name, bool inTemporaryFolder) {
  return HasRandomTail(name, kStemsPrefix) || (inTemporaryFolder && HasRandomTail(name, kExportPrefix));
}

int LockScratchFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

bool IsTempFileName(const std::string& name) {
  const size_t infix = std::strlen(kWriterInfix);
  if (name.size() <= infix + kRandomLength) return false;
  const size_t at = name.size() - kRandomLength - infix;
  if (name.compare(at, infix, kWriterInfix) != 0 || !IsRandomPart(name.c_str() + at + infix)) return false;
  const std::string written = name.substr(0, at);
  for (const char* ending : kWrittenEndings) {
    const size_t length = std::strlen(ending);
    if (written.size() >= length && strcasecmp(written.c_str() + written.size() - length, ending) == 0) return true;
  }
  return false;
}

bool IsExportCopyName(const std::string& name) {
  const size_t prefix = std::strlen(kExportPrefix), suffix = std::strlen(kExportSuffix);
  return name.size() == prefix + kRandomLength + suffix && name.compare(0, prefix, kExportPrefix) == 0 &&
         name.compare(prefix + kRandomLength, suffix, kExportSuffix) == 0 && IsRandomPart(name.c_str() + prefix);
}

int RemoveStaleTempFiles(const std::string& folder, const timespec& before, bool exportCopies) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    const bool ours = IsTempFileName(entry->d_name) || (exportCopies && IsExportCopyName(entry->d_name));
    if (ours && RemoveIfStale(folder + "/" + entry->d_name, before)) ++removed;
    if (IsScratchFolderName(entry->d_name, exportCopies) && RemoveFolderIfStale(folder + "/" + entry->d_name, before))
      ++removed;
  }
  closedir(dir);
  return removed;
}
