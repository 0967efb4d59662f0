// Songs on the file screen: loading the demo from the song list until its
// first frame is drawn (target under 100 ms), saving it (target under 50 ms),
// and the studio's resident memory with the demo loaded and playing (target
// under 40 MB). Timed on the studio's own thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "bench/BenchStudio.h"
#include "platform/ProgramGlobals.h"
#include "gfx/BitmapFont.h"
#include "ui/FileList.h"
#include "ui/UiResources.h"

namespace {
using Clock = std::chrono::steady_clock;

BenchStudio& Studio() {
  static BenchStudio studio;
  return studio;
}

// The song list shown with `name` selected.
void SelectSong(const char* name) {
  g_Studio.m_ResourcesPage = 0;
  g_Studio.ShowScreen(SCREEN_RESOURCES);
  CFileList& list = g_Studio.m_FileList;
  const int height = GetUiFont(UiFont::Small2).Height();
  for (int i = 0; i < list.Count(); ++i)
    if (list.Entry(i) == name) list.Tap(20, 28 + (i - list.FirstVisible()) * height + height / 2);
}

void BM_LoadDemoFromListToFirstFrame(benchmark::State& state) {
  BenchStudio& studio = Studio();
  for (auto _ : state) {
    double seconds = 0;
    studio.Run([&] {
      SelectSong("demo.song");
      auto start = Clock::now();
      g_Studio.m_FilePages.Songs().Load();
      g_Studio.DrawFrame();
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_LoadDemoFromListToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SaveDemo(benchmark::State& state) {
  BenchStudio& studio = Studio();
  studio.Run([&] {
    const std::string path = std::string(g_ProgramDir) + "/songs/saved.song";
    if (path.size() < kMaxPath) std::memcpy(g_SongPath, path.c_str(), path.size() + 1);
  });
  for (auto _ : state) {
    double seconds = 0;
    studio.Run([&] {
      char previous[kMaxPath];
      std::memcpy(previous, g_SongPath, kMaxPath);
      auto start = Clock::now();
      g_Studio.m_FilePages.Songs().WriteSong(previous);
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_SaveDemo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Resident set size of this process in MB, from /proc/self/status.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

void BM_ResidentMemoryWhileTheDemoPlays(benchmark::State& state) {
  BenchStudio& studio = Studio();
  studio.Run([] {
    SelectSong("demo.song");
    g_Studio.m_FilePages.Songs().Load();
    g_Studio.m_TransportCommands.StartOrStop();
  });
  double megabytes = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    megabytes = ResidentMegabytes();
  }
  studio.Run([] { g_Studio.m_TransportCommands.StopAndSilence(); });
  state.counters["resident_MB"] = megabytes;
}
BENCHMARK(BM_ResidentMemoryWhileTheDemoPlays)->Iterations(4)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// A PadSynth patch from the patch list into the channel's PadSynth: the body
// is tried on a fresh instrument first, so its table is built twice.
void BM_LoadPadPatchFromList(benchmark::State& state) {
  BenchStudio& studio = Studio();
  studio.Run([] {
    g_Studio.SetInstrumentType(15, INSTRUMENT_PADSYNTH);
    g_CurrentChannel = 15;
    g_Studio.m_InstrumentPage = 1;
    g_Studio.ShowScreen(SCREEN_INSTRUMENT);
  });
  for (auto _ : state) {
    double seconds = 0;
    studio.Run([&] {
      CFileList& list = g_Studio.m_FileList;
      const int height = GetUiFont(UiFont::Small2).Height();
      for (int i = 0; i < list.Count(); ++i)
        if (list.Entry(i) == "warm.pad") list.Tap(20, 28 + (i - list.FirstVisible()) * height + height / 2);
      auto start = Clock::now();
      g_Studio.m_FilePages.Patches().Load();
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_LoadPadPatchFromList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace
