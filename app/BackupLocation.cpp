#include "app/BackupLocation.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/FileLocations.h"

namespace {
constexpr const char* kFolderName = "backup";
constexpr mode_t kPrivateFolder = 0700;  // a backup is as private as the songs it keeps
}  // namespace

std::string BackupFolder() {
  // A portable folder holds songs and patches beside the backups, so they get
  // a folder of their own there; installed, the state folder is theirs alone.
  const FileLocations locations = CurrentFileLocations();
  const std::string folder = locations.portable ? locations.state + "/" + kFolderName : locations.state;
  if (mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return std::string();
  return folder;
}
