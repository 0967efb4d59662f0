// Hostile sampler bodies (patch files and song chunks): the body is loaded,
// then notes are played, the loop points searched and the pitch measured.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "instruments/Sampler.h"
#include "ui/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  rewind(file);
  CSampler sampler;
  sampler.SetSampleRate(44100);
  sampler.Load(file);
  fclose(file);
  for (int note : {0, 69, 127}) sampler.NoteOn(note, 64);
  int32_t block[256];
  for (int i = 0; i < 4; ++i) sampler.Render(block, 256);
  sampler.FindNextMatch(0);
  sampler.FindPrevMatch(1);
  sampler.SetLoopPointAt(0.5f);
  if (size & 1) sampler.MeasurePitch(44100, 69, 0.0);
  sampler.Render(block, 256);
  return 0;
}
