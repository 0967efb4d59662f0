// Exporting the first demo song as stems at 44100 Hz stereo: the mix that
// sets the length, then one render per channel with notes, written as WAV
// files. Reported as how many times faster than real time the whole export
// runs for the song's length, and per file made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/StemExport.h"

namespace {

std::string DemoSong() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../songs/demo.song";
}

void BM_StemsOfDemoSong(benchmark::State& state) {
  RenderOptions options;
  options.input = DemoSong();
  const std::string folder = "/tmp/quavrion-stems-bench-" + std::to_string(getpid());
  double audio = 0, wall = 0;  // seconds
  size_t files = 0;
  for (auto _ : state) {
    CStemExport stems;
    auto started = std::chrono::steady_clock::now();
    if (!stems.Export(options, folder, "demo")) {
      state.SkipWithError(stems.Message().c_str());
      break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    files = stems.Files().size();
    for (const std::string& file : stems.Files()) unlink(file.c_str());
  }
  rmdir(folder.c_str());
  // The length of the demo's render, measured once outside the timing.
  CSongRenderer renderer;
  if (renderer.Render(options)) audio = static_cast<double>(renderer.Frames()) / renderer.SampleRate();
  if (wall > 0 && files > 0) {
    const double perExport = wall / static_cast<double>(state.iterations());
    state.counters["stems"] = static_cast<double>(files);
    state.counters["audio_s"] = audio;
    state.counters["x_realtime"] = audio / perExport;
    // The mix and each stem are a render of the whole song.
    state.counters["x_realtime_per_render"] = audio * static_cast<double>(files + 1) / perExport;
  }
}
BENCHMARK(BM_StemsOfDemoSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
