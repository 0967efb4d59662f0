// Rendering the first demo song at 44100 Hz stereo: how many times faster
// than real time, over the whole render and while the blocks stream (the
// engine's fixed start and stop waits left out), the processor time it takes,
// and the peak memory of the process. Then a 16-channel General MIDI file of
// 180 s streamed to a WAV file on one thread and on one per processor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

// A folder of this run's own, so that runs side by side never share files.
std::string OwnFolder() {
  char folder[] = "/tmp/quavrion_bench_XXXXXX";
  return mkdtemp(folder) ? std::string(folder) : std::string();
}

// A Standard MIDI File of 180 s at 120 BPM: sixteen channels (the tenth the
// drums) each playing eighth notes, the first five in two-note chords, some
// 15,000 notes in all, written in `folder`.
std::string SixteenChannelMidi(const std::string& folder) {
  constexpr int kTicksPerQuarter = 480, kEighth = 240, kEighths = 180 * 4;
  std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 17, kTicksPerQuarter >> 8,
                                     kTicksPerQuarter & 0xFF};
  auto track = [&file](const std::vector<unsigned char>& body) {
    const size_t n = body.size();
    const unsigned char head[8] = {'M', 'T', 'r', 'k', static_cast<unsigned char>(n >> 24),
                                   static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 8),
                                   static_cast<unsigned char>(n)};
    file.insert(file.end(), head, head + 8);
    file.insert(file.end(), body.begin(), body.end());
  };
  auto delta = [](std::vector<unsigned char>& body, uint32_t ticks) {
    unsigned char bytes[5];
    int count = 0;
    do {
      bytes[count++] = ticks & 0x7F;
      ticks >>= 7;
    } while (ticks);
    while (count--) body.push_back(static_cast<unsigned char>(bytes[count] | (count ? 0x80 : 0)));
  };
  track({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0});  // 500000 us a quarter
  for (int channel = 0; channel < 16; ++channel) {
    std::vector<unsigned char> body;
    const int voices = channel < 5 ? 2 : 1;
    for (int i = 0; i < kEighths; ++i) {
      const int pitch = channel == 9 ? 35 + (i * 7) % 12 : 36 + channel * 3 + (i * 5) % 12;
      for (int v = 0; v < voices; ++v) {
        delta(body, 0);
        body.insert(body.end(), {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(pitch + 7 * v), 100});
      }
      for (int v = 0; v < voices; ++v) {
        delta(body, v == 0 ? kEighth - 20 : 0);
        body.insert(body.end(), {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(pitch + 7 * v), 64});
      }
      delta(body, 20);
      body.insert(body.end(), {0xFF, 0x01, 0});  // an empty text event keeps the eighth's length
    }
    delta(body, 0);
    body.insert(body.end(), {0xFF, 0x2F, 0});
    track(body);
  }
  const std::string path = folder + "/sixteen_channels.mid";
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return std::string();
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);
  return path;
}

// Arg: threads (0 = one per processor). "x_realtime" is seconds of audio per
// second of wall time over the whole command-line render.
void BM_RenderMidiSixteenChannels(benchmark::State& state) {
  const std::string folder = OwnFolder();
  const std::string input = folder.empty() ? std::string() : SixteenChannelMidi(folder);
  if (input.empty()) return state.SkipWithError("cannot write the MIDI file");
  RenderOptions options;
  options.input = input;
  options.byChannel = true;
  options.threads = static_cast<int>(state.range(0));
  const std::string output = folder + "/sixteen_channels.wav";
  auto cleanUp = [&] {
    unlink(output.c_str());
    unlink(input.c_str());
    rmdir(folder.c_str());
  };
  double audio = 0, wall = 0;
  for (auto _ : state) {
    CSongRenderer renderer;
    Clock::time_point started = Clock::now();
    if (!renderer.RenderToWav(options, output)) {
      cleanUp();
      return state.SkipWithError(renderer.Message().c_str());
    }
    wall += std::chrono::duration<double>(Clock::now() - started).count();
    audio += static_cast<double>(renderer.Frames()) / renderer.SampleRate();
  }
  cleanUp();
  state.counters["x_realtime"] = audio / wall;
  state.counters["threads"] = options.threads ? options.threads : std::min(CMixWorkers::Processors(), 16);
}
BENCHMARK(BM_RenderMidiSixteenChannels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
