// Loading a 10 MB 16-bit stereo WAV file (target: under 30 ms), alone and
// with the mix-down every instrument applies after it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "instruments/Sample.h"

namespace {

// Times LoadWavFile alone and followed by ToMono on one generated file. Both benchmarks call
// BigWav before their loop, so writing the file is not timed. Each round builds a fresh CSample,
// whose construction and destruction count in the time.
constexpr uint32_t kDataBytes = 10 * 1024 * 1024;

// Low byte first, as WAV headers require: 0x1234 is written as 34 12. Put32 relies on this and
// sends its low half first.
void Put16(FILE* f, uint16_t v) {
  fputc(v & 0xFF, f);
  fputc(v >> 8, f);
}
void Put32(FILE* f, uint32_t v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

const std::string& BigWav() {
  static std::string path;
  // Only the first call writes the file; later calls in the same process reuse it.
  if (!path.empty()) return path;
  path = "/tmp/quavrion-bench-" + std::to_string(kDataBytes) + ".wav";
  FILE* f = fopen(path.c_str(), "wb");
  fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own 8-byte chunk header: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data header make 36.
  Put32(f, 36 + kDataBytes);
  fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, 2);
  Put32(f, 44100);
  Put32(f, 44100 * 4);
  Put16(f, 4);
  Put16(f, 16);
  fwrite("data", 1, 4, f);
  Put32(f, kDataBytes);
  std::vector<int16_t> block(kDataBytes / 2);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(i * 2654435761u >> 16);
  fwrite(block.data(), 2, block.size(), f);
  fclose(f);
  return path;
}

void BM_LoadWav10MBStereo(benchmark::State& state) {
  const std::string& path = BigWav();
  for (auto _ : state) {
    CSample sample;
    if (!sample.LoadWavFile(path.c_str())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(sample.m_Data);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kDataBytes);
}
BENCHMARK(BM_LoadWav10MBStereo)->Unit(benchmark::kMillisecond);

void BM_LoadWav10MBStereoToMono(benchmark::State& state) {
  const std::string& path = BigWav();
  for (auto _ : state) {
    CSample sample;
    if (!sample.LoadWavFile(path.c_str()) || !sample.ToMono()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(sample.m_Data);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kDataBytes);
}
BENCHMARK(BM_LoadWav10MBStereoToMono)->Unit(benchmark::kMillisecond);

}  // namespace
