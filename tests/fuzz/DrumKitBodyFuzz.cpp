// Hostile drum kit bodies (patch files and song chunks).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "instruments/DrumKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  rewind(file);
  CDrumKit kit;
  kit.Load(file);
  fclose(file);
  for (int note = 57; note < 69; ++note) kit.NoteOn(note, 127);
  int32_t block[64];
  kit.Render(block, 64);
  return 0;
}
