/*
 * Runs a CFileDialog in open mode with no suggested name and writes to the caller's buffer only
 * after a non-empty choice, so each false return leaves it untouched.
 */
#include "ui/OpenFileDialog.h"

#include <cstring>

#include "ui/FileDialog.h"

bool OpenFileDialog(CScreenSurface& screen, const char* title, char* pathOut, size_t pathSize, const char* ext,
                    const char* filter) {
  if (!pathOut || pathSize == 0) return false;
  CFileDialog dialog(screen, FileDialogMode::Open, title, ext, filter, pathSize);
  dialog.Open(FileDialogFolder(), "");
  if (!dialog.Run() || dialog.Chosen().empty()) return false;
  std::memcpy(pathOut, dialog.Chosen().c_str(), dialog.Chosen().size() + 1);  // fits: the dialog checked
  return true;
}
