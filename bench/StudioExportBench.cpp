// Exporting the open demo song to WAV from the studio itself, as the save
// view's "Export WAV" does once the name is chosen: the song set aside, the
// render with its progress frames, the song put back. Reported as how many
// times faster than real time the whole export runs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "BenchStudio.h"

namespace {

constexpr int kWavHeaderBytes = 44;
constexpr double kBytesPerSecond = 44100.0 * 4;  // 16-bit stereo

void BM_StudioExportWav(benchmark::State& state) {
  const std::string path = "/tmp/quavrion-export-bench-" + std::to_string(getpid()) + ".wav";
  double wall = 0, audio = 0;
  int frames = 0;
  for (auto _ : state) {
    bool written = false;
    const int presentsBefore = Studio().Window().PresentCount();
    Studio().Run([&] {
      auto started = std::chrono::steady_clock::now();
      written = g_Studio.m_FilePages.Exports().WriteWav(path);
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
    frames += Studio().Window().PresentCount() - presentsBefore;
    struct stat info {};
    if (!written || stat(path.c_str(), &info) != 0) {
      state.SkipWithError("the export failed");
      break;
    }
    audio += (static_cast<double>(info.st_size) - kWavHeaderBytes) / kBytesPerSecond;
  }
  unlink(path.c_str());
  state.counters["audio_s"] = audio / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = wall > 0 ? audio / wall : 0;
  state.counters["progress_frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StudioExportWav)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
