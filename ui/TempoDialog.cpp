#include "ui/TempoDialog.h"

#include "ui/ValueDialog.h"

namespace {
constexpr int kDigits = 5;  // room to type a value out of range and see it refused
}

int TempoDialog(CScreenSurface& screen, int* valueInOut) {
  static const CValueDialog::Setup kSetup{"Set Tempo", "Tempo: 30 - 500 bpm", kDigits, true, kTempoDialogMin, kTempoDialogMax};
  return CValueDialog::AskNumber(screen, kSetup, valueInOut);
}
