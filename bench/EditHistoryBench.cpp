// The undo history on a song of 100,000 notes: undo and redo of a move of
// about 1,000 notes over the 16 tracks, each including the play-list
// rebuild, and the memory a history of 200 such moves holds.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "sequencer/EditHistory.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongEditor.h"

namespace {
constexpr int kNotes = 100000;
constexpr int kPerTrack = kNotes / kTrackCount;
constexpr int kNoteSpacing = 60;  // ticks
constexpr int kThousandNotesTicks = 1000 / kTrackCount * kNoteSpacing;
constexpr int kBandStart = kPerTrack / 2 * kNoteSpacing;

class CNoTargets : public CSequencerTargets {
public:
  CInstrument* GetInstrument(int) override { return nullptr; }
  CPageOwner* GetStrip(int) override { return nullptr; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  void ReleaseAllNotes() override {}
};

// 100,000 notes and 20,000 controller points over 16 tracks, with a
// history, and about 1,000 notes selected in the middle.
struct BigSong {
  BigSong() {
    transport.ApplyStartupDefaults();
    transport.SetView(167, 16);
    song.AllocateTracks(transport.m_TicksPerStep);
    clipboard.AllocateTracks(transport.m_TicksPerStep);
    std::mt19937 random(11);
    for (int t = 0; t < kTrackCount; ++t) {
      for (int i = 0; i < kPerTrack; ++i) {
        int start = i * kNoteSpacing + static_cast<int>(random() % 40);
        song.AddNote(t, 36 + static_cast<int>(random() % 60), start, start + 50 + static_cast<int>(random() % 400), 100);
      }
      song.SortNotes(t);
      for (int i = 0; i < 20000 / kTrackCount; ++i)
        song.SetController(t, 1 + i % 4, TARGET_INSTRUMENT, i * 4 * transport.m_TicksPerStep, i % 64);
      selected += editor.SelectNotes(t, kBandStart, kBandStart + kThousandNotesTicks, 0, 127);
    }
    sequencer.SetTargets(&targets);
    sequencer.RebuildPlayList(song);
  }
  // The track screen's release: the selection moves one grid unit along.
  void Move(int direction) {
    editor.SetDragOffsets(EditScope{0, false}, direction * transport.m_GridPixels, 0, kTrackRowPixels);
    editor.MoveSelectionAcrossTracks();
  }

  CTransport transport;
  CPlayList playList;
  CSequencer sequencer{transport, playList};
  CNoTargets targets;
  CTrackSet song, clipboard;
  CSongEditor editor{song, clipboard, transport, sequencer};
  CEditHistory history{editor, EditTarget{song, clipboard, transport, sequencer}};
  int selected = 0;
};

void BM_UndoThousandNoteMove(benchmark::State& state) {
  BigSong big;
  big.Move(1);
  for (auto _ : state) {
    big.history.Undo();
    state.PauseTiming();
    big.history.Redo();
    state.ResumeTiming();
  }
  state.counters["notes"] = big.selected;
}
BENCHMARK(BM_UndoThousandNoteMove)->Unit(benchmark::kMillisecond);

void BM_RedoThousandNoteMove(benchmark::State& state) {
  BigSong big;
  big.Move(1);
  for (auto _ : state) {
    state.PauseTiming();
    big.history.Undo();
    state.ResumeTiming();
    big.history.Redo();
  }
  state.counters["notes"] = big.selected;
}
BENCHMARK(BM_RedoThousandNoteMove)->Unit(benchmark::kMillisecond);

// 200 moves, back and forth: the bytes the history holds (its own count of
// the records it stores).
void BM_HistoryOfTwoHundredMoves(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto big = std::make_unique<BigSong>();
    state.ResumeTiming();
    for (int i = 0; i < 200; ++i) big->Move(i % 2 ? -1 : 1);
    state.counters["steps"] = static_cast<double>(big->history.StepCount());
    state.counters["MB"] = static_cast<double>(big->history.Bytes()) / (1024.0 * 1024.0);
    state.PauseTiming();
    big.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryOfTwoHundredMoves)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
