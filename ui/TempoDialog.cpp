#include "ui/TempoDialog.h"

#include <string>

#include "ui/ValueDialog.h"

namespace {
constexpr int kDigits = 5;  // room to type a value out of range and see it refused
}

int TempoDialog(CScreenSurface& screen, int* valueInOut) {
  if (!valueInOut) return CValueDialog::kCancel;
  static const CValueDialog::Setup kSetup{"Set Tempo", "Tempo: 30 - 500 bpm", kDigits, true, kTempoDialogMin,
                                          kTempoDialogMax};
  CValueDialog dialog(screen, kSetup, std::to_string(*valueInOut));
  if (!dialog.Run() || dialog.Result() != CValueDialog::kOk) return CValueDialog::kCancel;
  *valueInOut = dialog.Value();
  return CValueDialog::kOk;
}
