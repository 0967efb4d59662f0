// Hostile sampler chunks.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "instruments/Sample.h"

// Reads loop info back from the input written to disk, and traps when accepted values are out of
// range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFuzzFile input(data, size);
  const char* path = input.Path();
  if (!path) return 0;
  unsigned start = 0, end = 0;
  int note = 0;
  if (CSample::ReadLoopInfo(path, &start, &end, &note)) {
    // Equal start and end trap too; notes 0 and 127 pass.
    if (end <= start || note < 0 || note > 127) __builtin_trap();
  }
  return 0;
}
