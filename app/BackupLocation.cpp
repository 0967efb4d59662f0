#include "app/BackupLocation.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/ProgramGlobals.h"

namespace {
constexpr const char* kFolderName = "backup";
constexpr mode_t kPrivateFolder = 0700;  // a backup is as private as the songs it keeps
}  // namespace

std::string BackupFolder() {
  const std::string folder = std::string(g_ProgramDir) + "/" + kFolderName;
  if (mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return std::string();
  return folder;
}
