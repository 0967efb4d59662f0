// Saving and loading a song of 100,000 notes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/ChannelSlotTable.h"
#include "audio/AudioEngine.h"
#include "platform/WaveOut.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
// Times saving and loading one shared song through a CSongFile. TheStudio builds the song, engine
// and temporary path on its first call, before either timed loop, and both benchmarks then use the
// same file.
constexpr int kNotes = 100000;

struct Studio {
  Studio() {
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    g_Engine.Start(44100, true, 16);
    g_Transport.SetTempo(140);
    midi.AllocateTracks(g_Transport.m_TicksPerStep);
    // Sixteen notes, one per track, share each start: note 17 goes to track 1 at pitch 53, from 54
    // to 154, overlapping that track's next note at 108.
    for (int i = 0; i < kNotes; ++i) midi.AddNote(i % 16, 36 + i % 48, (i / 16) * 54, (i / 16) * 54 + 100, 40);
    for (int t = 0; t < 16; ++t) slots.SetInstrumentType(t, 1);
    char pattern[] = "/tmp/songbenchXXXXXX";
    path = std::string(mkdtemp(pattern)) + "/big.song";
  }
  CChannelSlotTable slots;
  CSongFile file{midi, &clipboard, g_Transport, g_Engine, slots, nullptr};
  std::string path;
};

Studio& TheStudio() {
  static Studio studio;
  return studio;
}

void BM_SaveSong100kNotes(benchmark::State& state) {
  Studio& studio = TheStudio();
  for (auto _ : state) benchmark::DoNotOptimize(studio.file.SaveSong(studio.path.c_str(), 15));
}
BENCHMARK(BM_SaveSong100kNotes)->Unit(benchmark::kMillisecond);

void BM_LoadSong100kNotes(benchmark::State& state) {
  Studio& studio = TheStudio();
  // Saved untimed first, so the file exists even when a filter runs this benchmark alone.
  studio.file.SaveSong(studio.path.c_str(), 15);
  for (auto _ : state) benchmark::DoNotOptimize(studio.file.LoadSongFromPath(studio.path.c_str()));
}
BENCHMARK(BM_LoadSong100kNotes)->Unit(benchmark::kMillisecond);
}  // namespace
