// Hostile WAV files read from disk.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "instruments/Sample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFuzzFile input(data, size);
  const char* path = input.Path();
  if (!path) return 0;
  CSample sample;
  if (sample.LoadWavFile(path)) {
    // The volatile store keeps the result in use, so the read at the last index, after both
    // conversions, is not optimised away.
    sample.To16Bit();
    sample.ToMono();
    volatile int sink = sample.SampleAt(sample.m_Length - 1);
    (void)sink;
  }
  return 0;
}
