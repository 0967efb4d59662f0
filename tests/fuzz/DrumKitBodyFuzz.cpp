// Hostile drum kit bodies (patch files and song chunks), then every pad
// played: the pads' samples, rates and pitches come from the body, so the
// voices must stay within the data whatever it says.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "instruments/DrumKit.h"

namespace {
constexpr int kBlock = 64;
constexpr int kBlocks = 8;  // long enough for short pads to end and loop back
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  rewind(file);
  CDrumKit kit;
  kit.SetSampleRate(22050);  // without a rate no pad sounds
  kit.Load(file);
  fclose(file);
  for (int note = 0; note < 128; ++note) kit.NoteOn(note, 127);
  int32_t block[kBlock];
  for (int i = 0; i < kBlocks; ++i) kit.Render(block, kBlock);
  return 0;
}
