/*
 * Lets the user edit a name in place through a text-mode CValueDialog, writing back only on OK.
 */
#include "ui/TrackNameDialog.h"

#include <cstring>
#include <string>

#include "ui/ValueDialog.h"

int TrackNameDialog(CScreenSurface& screen, char* nameInOut) {
  if (!nameInOut) return CValueDialog::kCancel;
  static const CValueDialog::Setup kSetup{"Track Name", "Track Name:", kTrackNameChars, false, 0, 0};
  // The bound stops the read at 63 characters even when no terminator comes sooner.
  std::string current(nameInOut, strnlen(nameInOut, kTrackNameChars));
  CValueDialog dialog(screen, kSetup, current);
  if (!dialog.Run() || dialog.Result() != CValueDialog::kOk) return CValueDialog::kCancel;
  const std::string& name = dialog.Text();  // never longer than the field's limit
  std::memcpy(nameInOut, name.c_str(), name.size() + 1);
  return CValueDialog::kOk;
}
