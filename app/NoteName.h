#pragma once
#include <cstddef>

// A note's name as the keyboard strip shows it: "C#5 (61)" for note 61
// (name, octave = note / 12, number).
void FormatNoteName(int note, char* out, size_t size);
// The name as a transient message: white, centred at y 150, for 1000 ms.
void ShowNoteName(int note);
