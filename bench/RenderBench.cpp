// Rendering the first demo song at 44100 Hz stereo: how many times faster
// than real time, over the whole render and while the blocks stream (the
// engine's fixed start and stop waits left out), the processor time it takes,
// and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <sys/resource.h>

#include "app/SongRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string DemoSong() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../songs/demo.song";
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The first and the last progress report: frames and times while streaming.
struct Stream {
  uint64_t firstFrames = 0, lastFrames = 0;
  Clock::time_point first, last;
  bool started = false;
  static void Report(void* context, uint64_t done, uint64_t) {
    auto* self = static_cast<Stream*>(context);
    Clock::time_point now = Clock::now();
    if (!self->started) {
      self->started = true;
      self->firstFrames = done;
      self->first = now;
    }
    self->lastFrames = done;
    self->last = now;
  }
};

void BM_RenderDemoSong(benchmark::State& state) {
  RenderOptions options;
  options.input = DemoSong();
  double audio = 0, wall = 0, streamAudio = 0, streamWall = 0, cpu = 0;
  for (auto _ : state) {
    CSongRenderer renderer;
    Stream stream;
    renderer.SetProgress(&Stream::Report, &stream);
    double cpuBefore = ProcessorSeconds();
    Clock::time_point started = Clock::now();
    if (!renderer.Render(options)) {
      state.SkipWithError(renderer.Message().c_str());
      return;
    }
    wall += std::chrono::duration<double>(Clock::now() - started).count();
    cpu += ProcessorSeconds() - cpuBefore;
    audio += static_cast<double>(renderer.Frames()) / renderer.SampleRate();
    streamAudio += static_cast<double>(stream.lastFrames - stream.firstFrames) / renderer.SampleRate();
    streamWall += std::chrono::duration<double>(stream.last - stream.first).count();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["audio_s"] = audio / state.iterations();
  state.counters["x_realtime"] = audio / wall;
  state.counters["x_realtime_streaming"] = streamWall > 0 ? streamAudio / streamWall : 0;
  state.counters["x_realtime_per_cpu_s"] = audio / cpu;
  state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_RenderDemoSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
