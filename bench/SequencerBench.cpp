// The song model and playback costs: building the play list of a large
// song, sorting a large track, and the mixing thread's tick per block.
#include <benchmark/benchmark.h>

#include <random>

#include "instruments/Instrument.h"
#include "platform/Clock.h"
#include "sequencer/Sequencer.h"

namespace {

constexpr int kResolution = 54;

// 100,000 notes and 20,000 controller points over 16 tracks.
void FillLargeSong(CTrackSet& song) {
  song.AllocateTracks(kResolution);
  std::mt19937 random(7);
  for (int t = 0; t < kTrackCount; ++t) {
    for (int i = 0; i < 100000 / kTrackCount; ++i) {
      int start = i * 60 + static_cast<int>(random() % 40);
      song.AddNote(t, 36 + static_cast<int>(random() % 60), start, start + 50 + static_cast<int>(random() % 400), 100);
    }
    song.SortNotes(t);
    for (int i = 0; i < 20000 / kTrackCount; ++i) song.SetController(t, 1 + i % 4, t % 5, i * 4 * kResolution, i % 64);
  }
}

void BM_BuildEventList(benchmark::State& state) {
  static CTrackSet song;
  static bool filled = (FillLargeSong(song), true);
  (void)filled;
  int lastEnd = 0;
  for (auto _ : state) {
    song.BuildEventList(&lastEnd);
    benchmark::DoNotOptimize(song.m_EventList.Count());
  }
  state.counters["events"] = song.m_EventList.Count();
}
BENCHMARK(BM_BuildEventList)->Unit(benchmark::kMillisecond);

// A track of 50,000 notes in random order, sorted (as after an import).
void BM_SortShuffledTrack(benchmark::State& state) {
  CTrackSet song;
  song.AllocateTracks(kResolution);
  std::mt19937 random(3);
  for (int i = 0; i < 50000; ++i) song.AddNote(0, 60, static_cast<int>(random() % 2000000), 0, 100);
  std::vector<NoteRecord*> shuffled(song.m_Notes[0], song.m_Notes[0] + 50000);
  for (auto _ : state) {
    std::copy(shuffled.begin(), shuffled.end(), song.m_Notes[0]);
    song.SortNotes(0);
  }
}
BENCHMARK(BM_SortShuffledTrack)->Unit(benchmark::kMillisecond);

// One note drawn into an ordered track of 50,000 notes, then sorted.
void BM_DrawNoteIntoLargeTrack(benchmark::State& state) {
  CTrackSet song;
  song.AllocateTracks(kResolution);
  for (int i = 0; i < 50000; ++i) song.AddNote(0, 60, i * 54, 0, 100);
  for (auto _ : state) {
    song.AddNote(0, 61, 1000, 0, 100);
    song.SortNotes(0);
    state.PauseTiming();
    for (int i = 0; i < song.NoteCount(0); ++i) {
      if (song.Note(0, i)->m_Pitch == 61) {
        song.DeleteNoteAt(0, i);
        break;
      }
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DrawNoteIntoLargeTrack)->Unit(benchmark::kMicrosecond);

class CSilentInstrument : public CInstrument {
public:
  int NoteOn(int note, int) override { return note; }
};

class CBenchTargets : public CSequencerTargets {
public:
  CInstrument* GetInstrument(int) override { return &m_Instrument; }
  CPageOwner* GetStrip(int) override { return &m_Instrument; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  void ReleaseAllNotes() override {}

private:
  CSilentInstrument m_Instrument;
};

// One sequencer tick per 4 ms block while 1,000 events per second fall due
// (500 notes a second, each a note-on and a note-off), looping a long song.
void BM_SequencerTickPerBlock(benchmark::State& state) {
  CVirtualClock::Enable(0);
  CTransport transport;
  transport.ApplyStartupDefaults();
  CPlayList playList;
  CSequencer sequencer(transport, playList);
  CBenchTargets targets;
  sequencer.SetTargets(&targets);
  CTrackSet song;
  song.AllocateTracks(transport.m_TicksPerStep);
  constexpr int kSongMs = 60000;
  for (int t = 0; t < kSongMs; t += 2) song.AddNote((t / 2) % kTrackCount, 60, t, t + 54, 100);
  transport.ApplySongEnd(kSongMs + 1000);
  transport.SetLoop(0, kSongMs);
  transport.SetLoopMode(true);
  sequencer.RebuildPlayList(song);
  transport.Play();
  for (auto _ : state) {
    CVirtualClock::AdvanceFrames(178, 44100);
    sequencer.SequencerTick();
  }
  CVirtualClock::Disable();
}
BENCHMARK(BM_SequencerTickPerBlock)->Unit(benchmark::kNanosecond);

}  // namespace
