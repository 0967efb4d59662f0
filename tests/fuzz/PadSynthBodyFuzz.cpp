// Hostile PadSynth bodies (patch files and song chunks): the body is loaded
// (which builds the table), then notes are played from it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "instruments/PadSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  rewind(file);
  CPadSynth pad;
  pad.SetSampleRate(44100);
  pad.Load(file);
  fclose(file);
  for (int note : {0, 69, 127}) pad.NoteOn(note, 64);
  int32_t block[256];
  for (int i = 0; i < 4; ++i) pad.Render(block, 256);
  return 0;
}
