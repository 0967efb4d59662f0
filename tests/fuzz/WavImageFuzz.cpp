// Hostile WAV images in memory, with and without copying.
#include <cstddef>
#include <cstdint>

#include "instruments/Sample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSample sample;
  bool copy = size > 0 && (data[size - 1] & 1);
  if (sample.LoadWavImage(data, size, copy)) {
    sample.To16Bit();
    sample.ToMono();
    volatile int sink = sample.SampleAt(sample.m_Length - 1);
    (void)sink;
  }
  return 0;
}
