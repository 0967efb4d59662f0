/*
 * Sweeps stale temporary files from the folders the studio writes to, handing each sweep the time
 * taken on entry, so it has to run before this run's first save.
 */
#include "app/LeftoverFiles.h"

#include <time.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/BackupLocation.h"
#include "app/WrittenFolders.h"
#include "platform/FileLocations.h"
#include "platform/StaleTempFiles.h"

void RemoveLeftoverFiles(const char* openFile) {
  timespec start{};
  clock_gettime(CLOCK_REALTIME, &start);  // nothing of this run has been written yet
  const FileLocations places = CurrentFileLocations();
  std::error_code error;
  std::string temporary = std::filesystem::temp_directory_path(error).string();
  if (error) temporary = "/tmp";
  std::string folders[] = {places.preferences, places.songs, places.patches, BackupFolder(), ""};
  if (openFile) {
    folders[4] = std::filesystem::path(openFile).parent_path().string();
    // A bare name such as "a.song" has no parent path; "." stands for the current folder, since an
    // empty entry is skipped below.
    if (folders[4].empty()) folders[4] = ".";
  }
  RemoveStaleTempFiles(temporary, start, true);
  for (const std::string& folder : folders)
    if (!folder.empty()) RemoveStaleTempFiles(folder, start);
  for (const std::string& folder : TakeWrittenFolders()) RemoveStaleTempFiles(folder, start);
}
