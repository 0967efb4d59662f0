// Hostile sample records as stored in patch and song files.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "instruments/Sample.h"

// Loads one record from a temporary file, traps on misordered loop points, then saves it to
// exercise the writer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  // Writing leaves the position at the end, where the load would find no data.
  rewind(file);
  CSample sample;
  if (sample.LoadRecord(file) == SampleRecordResult::Loaded) {
    if (sample.m_LoopStart > sample.m_LoopEnd || sample.m_LoopEnd > sample.m_Length) __builtin_trap();
    FILE* out = tmpfile();
    if (out) {
      sample.Save(out);
      fclose(out);
    }
  }
  fclose(file);
  return 0;
}
