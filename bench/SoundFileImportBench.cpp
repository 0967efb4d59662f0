// Loading a 10-minute 24-bit stereo file into the sampler, as WAV and as
// FLAC (target: under 1 s each): libsndfile's decode, the rounding to 16 bits
// and the sampler's mix-down to mono. The files are made once with sox.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "instruments/Sampler.h"

namespace {

const std::string& TenMinutes(const char* extension) {
  static std::string paths[2];
  std::string& path = paths[std::string(extension) == "flac" ? 1 : 0];
  if (!path.empty()) return path;
  const std::string made = std::string("/tmp/quavrion-bench-10min-24bit.") + extension;
  struct stat status;
  if (stat(made.c_str(), &status) != 0) {
    const std::string command = "sox -R -n -r 44100 -b 24 -c 2 " + made +
                                " synth 600 sine 220-880 pinknoise vol 0.5 2>/dev/null";
    if (std::system(command.c_str()) != 0) return path;
  }
  path = made;
  return path;
}

void LoadIntoSampler(benchmark::State& state, const char* extension) {
  const std::string& path = TenMinutes(extension);
  if (path.empty()) {
    state.SkipWithError("sox could not make the file");
    return;
  }
  for (auto _ : state) {
    CSampler sampler;
    if (!sampler.LoadSample(path.c_str())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(sampler.m_Sample.m_Data);
  }
}

void BM_LoadTenMinutes24BitStereoWav(benchmark::State& state) { LoadIntoSampler(state, "wav"); }
void BM_LoadTenMinutes24BitStereoFlac(benchmark::State& state) { LoadIntoSampler(state, "flac"); }
BENCHMARK(BM_LoadTenMinutes24BitStereoWav)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadTenMinutes24BitStereoFlac)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
