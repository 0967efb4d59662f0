/*
 * Gives each list it is handed the same fixed rectangle, then the pattern and bundled folder, and
 * the main folder last.
 */
#include "screens/FileListPlacement.h"

#include "ui/FileList.h"

namespace {
constexpr int kListX = 10, kListY = 28, kListWidth = 210, kListRows = 19;
}  // namespace

void AimFileList(CFileList& list, const std::string& folder, const std::string& bundled, const char* pattern) {
  list.SetGeometry(kListX, kListY, kListWidth, kListRows);
  list.SetPattern(pattern);
  list.SetBundledFolder(bundled.c_str());
  list.SetFolder(folder.c_str());
}
