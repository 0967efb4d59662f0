/*
 * Formats a note number as text and shows it as a status message.
 */
#include "app/NoteName.h"

#include <cstdio>

#include "app/StatusMessage.h"
#include "gfx/Colour.h"

namespace {
const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr int kKeysPerOctave = 12;
}  // namespace

void FormatNoteName(int note, char* out, size_t size) {
  // Adding 12 keeps the index in range for negative notes: -1 leaves -1, then 11, which is B.
  const int key = ((note % kKeysPerOctave) + kKeysPerOctave) % kKeysPerOctave;
  std::snprintf(out, size, "%s%d (%d)", kNames[key], note / kKeysPerOctave, note);
}

void ShowNoteName(int note) {
  char text[32];
  FormatNoteName(note, text, sizeof text);
  ShowStatus(text, kStatusCentred, kStatusY, MakeColour(255, 255, 255), kStatusDuration);
}
