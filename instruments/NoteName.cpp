#include "instruments/NoteName.h"

#include <cmath>

namespace {

constexpr double LOWEST_NAMED_HZ = 16.0;
constexpr double REFERENCE_HZ = 440.0;
constexpr int REFERENCE_OCTAVE = 5;
constexpr int NAME_COUNT = 13;
// Counted up from A; the last entry is the A an octave above.
const char* const NAMES[NAME_COUNT] = {"A ", "A#", "B ", "C ", "C#", "D ", "D#",
                                       "E ", "F ", "F#", "G ", "G#", "A "};

}  // namespace

bool NameFrequency(double hz, NoteName* out) {
  out->name = "";
  out->cents = 0;
  out->octave = 0;
  if (!std::isfinite(hz)) return false;
  if (hz < LOWEST_NAMED_HZ) return true;
  // The reference A is brought into (hz / 2, hz], so the note lies within
  // twelve semitones above it.
  double reference = REFERENCE_HZ;
  int octave = REFERENCE_OCTAVE;
  if (reference > hz) {
    while (reference > hz) {
      reference *= 0.5;
      --octave;
    }
  } else if (reference < hz * 0.5) {
    while (reference <= hz * 0.5) {
      reference *= 2.0;
      ++octave;
    }
  }
  const double x = 12.0 * std::log(hz / reference) / std::log(2.0);
  const int n = static_cast<int>(x + 0.5);
  if (n < 0 || n >= NAME_COUNT) return false;
  out->name = NAMES[n];
  out->cents = static_cast<int>((x - n) * 100.0);
  out->octave = octave;
  return true;
}
