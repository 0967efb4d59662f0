#include "ui/SongFinishDialog.h"

#include <string>

#include "ui/ValueDialog.h"

namespace {
constexpr int kDigits = 5;  // room to type a value out of range and see it refused
}

int SongFinishDialog(CScreenSurface& screen, int* valueInOut) {
  if (!valueInOut) return CValueDialog::kCancel;
  static const CValueDialog::Setup kSetup{"Song Finish", "Song Finish: 1-999 bars", kDigits, true, kSongFinishMin,
                                          kSongFinishMax};
  CValueDialog dialog(screen, kSetup, std::to_string(*valueInOut));
  if (!dialog.Run() || dialog.Result() != CValueDialog::kOk) return CValueDialog::kCancel;
  *valueInOut = dialog.Value();
  return CValueDialog::kOk;
}
