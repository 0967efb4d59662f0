#pragma once

// The note nearest to a frequency, as the sampler's tuner and the tuner
// display show it.
struct NoteName {
  const char* name;  // two characters ("A ", "C#"), or "" below 16 Hz
  int cents;         // deviation from that note, truncated toward zero
  int octave;        // octave of the reference A the note was counted from
};

// False when the frequency names no note (not a finite number). Below 16 Hz
// the name is empty and cents and octave are 0.
bool NameFrequency(double hz, NoteName* out);
