/*
 * Derives the dialog's starting folder and name from the caller's default, runs it in save mode
 * and overwrites the buffer only on success.
 */
#include "ui/SaveFileDialog.h"

#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "ui/FileDialog.h"
#include "ui/FilePath.h"

bool SaveFileDialog(CScreenSurface& screen, const char* title, char* pathInOut, size_t pathSize, const char* ext,
                    const char* filter) {
  if (!pathInOut || pathSize == 0) return false;
  // The bounded length also accepts a default that fills the buffer without a terminator.
  std::string start(pathInOut, strnlen(pathInOut, pathSize));
  CFileDialog dialog(screen, FileDialogMode::Save, title, ext, filter, pathSize);
  const std::string resolved = ResolvePath(FileDialogFolder(), start);
  // Tested before IsFolder, so a bare "demo" stays a file name even where a folder demo exists.
  if (start.find('/') == std::string::npos) {
    dialog.Open(FileDialogFolder(), start);
  } else if (IsFolder(resolved.c_str())) {
    dialog.Open(resolved, "");
  } else {
    dialog.Open(FolderOf(resolved).empty() ? FileDialogFolder() : FolderOf(resolved), NameOf(resolved));
  }
  if (!dialog.Run() || dialog.Chosen().empty()) return false;
  std::memcpy(pathInOut, dialog.Chosen().c_str(), dialog.Chosen().size() + 1);  // fits: the dialog checked
  return true;
}
