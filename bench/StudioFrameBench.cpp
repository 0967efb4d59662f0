// The studio's frames: DrawFrame of each screen (target under 0.3 ms), and
// the time from a tap on the screen selector to the presented frame that
// shows the new screen (target under 5 ms). The studio runs headless on its
// own thread, as in the tests; the work is timed on that thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "bench/BenchStudio.h"

namespace {
using Clock = std::chrono::steady_clock;

// Screen and view: (1, 0) tracks ... (4, 1..3) the mixer's views, (5, 0).
void BM_DrawFrame(benchmark::State& state) {
  const int screen = static_cast<int>(state.range(0)), view = static_cast<int>(state.range(1));
  BenchStudio& studio = Studio();
  studio.Run([&] {
    if (screen == SCREEN_MIXER) g_Studio.m_MixerPage = view;
    g_Studio.ShowScreen(screen);
  });
  for (auto _ : state) {
    double seconds = 0;
    studio.Run([&] {
      auto start = Clock::now();
      for (int i = 0; i < 100; ++i) g_Studio.DrawFrame();
      seconds = std::chrono::duration<double>(Clock::now() - start).count() / 100;
    });
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_DrawFrame)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Args({4, 3})
    ->Args({5, 0})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A tap on the screen selector until the frame that shows the new screen.
void BM_TapToPresentedFrame(benchmark::State& state) {
  BenchStudio& studio = Studio();
  int toggle = 0;
  for (auto _ : state) {
    const int x = toggle ? 24 : 72;  // the track screen's and the piano roll's buttons
    toggle ^= 1;
    int before = studio.Window().PresentCount();
    auto start = Clock::now();
    studio.Window().InjectStylus(MSG_STYLUS_DOWN, x, 312);
    studio.Window().InjectStylus(MSG_STYLUS_UP, x, 312);
    while (studio.Window().PresentCount() == before) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // Past the 50 ms frame tick, so that the next tap is not met by one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
BENCHMARK(BM_TapToPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
}  // namespace
