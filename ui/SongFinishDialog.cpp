#include "ui/SongFinishDialog.h"

#include "ui/ValueDialog.h"

namespace {
constexpr int kDigits = 5;  // room to type a value out of range and see it refused
}

int SongFinishDialog(CScreenSurface& screen, int* valueInOut) {
  static const CValueDialog::Setup kSetup{"Song Finish", "Song Finish: 1-999 bars", kDigits, true, kSongFinishMin, kSongFinishMax};
  return CValueDialog::AskNumber(screen, kSetup, valueInOut);
}
