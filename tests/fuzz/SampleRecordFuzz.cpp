// Hostile sample records as stored in patch and song files: a record that
// loads keeps its loop within its data, saves back to the same record, and
// plays in a sampler (loop points, rate and root come from the file).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "instruments/Sample.h"
#include "instruments/Sampler.h"

namespace {
constexpr int kBlock = 64;
constexpr int kBlocks = 16;

std::vector<uint8_t> Saved(const CSample& sample) {
  std::vector<uint8_t> bytes;
  FILE* out = tmpfile();
  if (!out) return bytes;
  if (sample.Save(out)) {
    bytes.resize(static_cast<size_t>(ftell(out)));
    rewind(out);
    if (fread(bytes.data(), 1, bytes.size(), out) != bytes.size()) bytes.clear();
  }
  fclose(out);
  return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  rewind(file);
  CSampler sampler;
  sampler.SetSampleRate(22050);
  CSample& sample = sampler.m_Sample;
  if (sample.LoadRecord(file) == SampleRecordResult::Loaded) {
    if (sample.m_LoopStart > sample.m_LoopEnd || sample.m_LoopEnd > sample.m_Length) __builtin_trap();
    // The record read back is the record: nothing is lost or invented.
    const long consumed = ftell(file);
    if (consumed < 0 || static_cast<size_t>(consumed) > size) __builtin_trap();
    const std::vector<uint8_t> again = Saved(sample);
    if (again.size() != static_cast<size_t>(consumed) || !std::equal(again.begin(), again.end(), data))
      __builtin_trap();
    for (int note = 36; note < 96; note += 12) sampler.NoteOn(note, 64);
    int32_t block[kBlock];
    for (int i = 0; i < kBlocks; ++i) sampler.Render(block, kBlock);
  }
  fclose(file);
  return 0;
}
