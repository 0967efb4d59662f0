// Hostile WAV files through the sampler's whole sample load: the file, its
// loop chunk (root note and loop points), the loop set from them, then notes
// played over the loop and loop points moved by the page's own operations.
// Input: [loop-chunk selector][WAV file ...]
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "FuzzFile.h"
#include "instruments/Sampler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CFuzzFile input(data + 1, size - 1, "input.wav");
  if (!input.Path()) return 0;
  CSampler sampler;
  sampler.SetSampleRate(44100);
  const bool loaded = sampler.LoadSample(input.Path(), (data[0] & 1) != 0);
  const CSample& sample = sampler.m_Sample;
  if (loaded && (sample.m_LoopStart > sample.m_LoopEnd || sample.m_LoopEnd > sample.m_Length)) abort();
  for (int note : {0, 60, 127}) sampler.NoteOn(note, 100);
  int32_t block[256];
  for (int i = 0; i < 8; ++i) sampler.Render(block, 256);
  sampler.SetLoopPointAt((data[0] >> 1) / 127.0f);
  sampler.FindNextMatch(data[0] & 2 ? 1 : 0);
  sampler.ApplyLoopButton();
  for (int i = 0; i < 4; ++i) sampler.Render(block, 256);
  if (sample.m_LoopStart > sample.m_LoopEnd || sample.m_LoopEnd > sample.m_Length) abort();
  return 0;
}
