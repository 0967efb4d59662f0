// Hostile synthesizer patch bodies (".poly" files and song chunks): whatever
// loads must play without a crash, a division by zero or a read outside a table.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "instruments/PolySynth.h"
#include "ui/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  rewind(file);
  CPolySynth synth;
  synth.SetSampleRate(44100);
  synth.Load(file);
  fclose(file);
  // Play what was loaded, with the loaded bend applied and some of the body's
  // trailing bytes as controller values.
  for (int note = 60; note < 68; ++note) synth.NoteOn(note, 64);
  CWidget bend(44, CONTROLLER_EVENT, size ? data[size - 1] : 64);
  synth.HandleEvent(&bend);
  int32_t block[256];
  for (int i = 0; i < 4; ++i) synth.Render(block, 256);
  synth.AllNotesOff(0);
  synth.Render(block, 256);
  return 0;
}
