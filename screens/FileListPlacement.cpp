/*
 * Joins the program's folder and the given one into a path, cut to the buffer's size, and sets
 * geometry and pattern before the folder.
 */
#include "screens/FileListPlacement.h"

#include <cstdio>

#include "platform/ProgramGlobals.h"
#include "ui/FileList.h"

namespace {
constexpr int kListX = 10, kListY = 28, kListWidth = 210, kListRows = 19;
}  // namespace

void AimFileList(CFileList& list, const char* folder, const char* pattern) {
  char path[kMaxPath + 16];
  std::snprintf(path, sizeof path, "%s/%s", g_ProgramDir, folder);
  list.SetGeometry(kListX, kListY, kListWidth, kListRows);
  list.SetPattern(pattern);
  list.SetFolder(path);
}
