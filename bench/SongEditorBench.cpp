// The stylus's and the edit menu's work on a song of 100,000 notes, each
// including the play-list rebuild, and the time the mixing thread holds the
// audio lock when it takes an edited list that releases every channel.
#include <benchmark/benchmark.h>

#include <random>

#include "instruments/InstrumentFactory.h"
#include "platform/Clock.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongEditor.h"

namespace {
constexpr int kNotes = 100000;
constexpr int kPerTrack = kNotes / kTrackCount;
constexpr int kNoteSpacing = 60;  // ticks
// A time range that holds about 1,000 notes over the 16 tracks.
constexpr int kThousandNotesTicks = 1000 / kTrackCount * kNoteSpacing;

class CBenchTargets : public CSequencerTargets {
public:
  explicit CBenchTargets(CInstrument* instrument = nullptr) : m_Instrument(instrument) {}
  CInstrument* GetInstrument(int) override { return m_Instrument; }
  CPageOwner* GetStrip(int) override { return nullptr; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  void ReleaseAllNotes() override {}
  CInstrument* m_Instrument;
};

// The song, its clipboard, transport and sequencer: 100,000 notes and
// 20,000 controller points over 16 tracks.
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
    }
    sequencer.SetTargets(&targets);
    sequencer.RebuildPlayList(song);
  }
  // A rubber band over all 16 tracks in the middle of the song.
  int SelectBand(int from, int ticks) {
    int selected = 0;
    for (int t = 0; t < kTrackCount; ++t) {
      selected += editor.SelectNotes(t, from, from + ticks, 0, 127);
      selected += editor.SelectControllers(t, from, from + ticks, 0, 0);
    }
    return selected;
  }

  CTransport transport;
  CPlayList playList;
  CSequencer sequencer{transport, playList};
  CBenchTargets targets;
  CTrackSet song, clipboard;
  CSongEditor editor{song, clipboard, transport, sequencer};
};

constexpr int kBandStart = kPerTrack / 2 * kNoteSpacing;

void BM_RubberBandOver16Tracks(benchmark::State& state) {
  BigSong big;
  int selected = 0;
  for (auto _ : state) {
    big.editor.DeselectAll();
    selected = big.SelectBand(kBandStart, kThousandNotesTicks);
  }
  state.counters["selected"] = selected;
}
BENCHMARK(BM_RubberBandOver16Tracks)->Unit(benchmark::kMillisecond);

// The track screen's release: about 1,000 selected notes and their points
// move one grid unit along (and back in the next round).
void BM_MoveThousandSelectedNotes(benchmark::State& state) {
  BigSong big;
  big.SelectBand(kBandStart, kThousandNotesTicks);
  int direction = 1;
  const EditScope everyTrack{0, false};
  for (auto _ : state) {
    big.editor.SetDragOffsets(everyTrack, direction * big.transport.m_GridPixels, 0, kTrackRowPixels);
    big.editor.MoveSelectionAcrossTracks();
    direction = -direction;
  }
}
BENCHMARK(BM_MoveThousandSelectedNotes)->Unit(benchmark::kMillisecond);

// The piano roll's release: 1,000 selected notes of one track move a row up.
void BM_PianoRollDragOfThousandNotes(benchmark::State& state) {
  BigSong big;
  big.editor.SelectNotes(0, 0, 1000 * kNoteSpacing, 0, 127);
  int direction = 1;
  for (auto _ : state) {
    big.editor.SetDragOffsets({0, true}, 0, direction * -kPitchRowPixels, kPitchRowPixels);
    big.editor.ApplyNoteDrag(0);
    direction = -direction;
  }
}
BENCHMARK(BM_PianoRollDragOfThousandNotes)->Unit(benchmark::kMillisecond);

void BM_PasteThousandNotes(benchmark::State& state) {
  BigSong big;
  big.SelectBand(kBandStart, kThousandNotesTicks);
  big.editor.Copy();
  const EditScope everyTrack{0, false};
  for (auto _ : state) {
    big.transport.Locate(kBandStart / 2);
    big.editor.Paste(everyTrack);
    state.PauseTiming();
    big.editor.DeleteSelection(everyTrack);
    state.ResumeTiming();
  }
  state.counters["notes"] = big.clipboard.NoteCount(0) * kTrackCount;
}
BENCHMARK(BM_PasteThousandNotes)->Unit(benchmark::kMillisecond);

void BM_QuantizeSong(benchmark::State& state) {
  BigSong big;
  big.transport.SetGrid(6);  // 1/32: every note moves
  for (auto _ : state) big.editor.QuantizeSong();
}
BENCHMARK(BM_QuantizeSong)->Unit(benchmark::kMillisecond);

// The mixing thread's tick that takes an edited list releasing all 16
// channels, each a synthesizer with six sounding voices: the audio lock is
// held for the release and the deliveries.
void BM_TickReleasingEveryChannel(benchmark::State& state) {
  CVirtualClock::Enable(0);
  CInstrument* synth = CreateInstrument(INSTRUMENT_POLYSYNTH);
  ApplyInstrumentDefaults(synth, INSTRUMENT_POLYSYNTH);
  synth->SetSampleRate(44100);
  // A small song: the lock's time does not depend on the song's size, and
  // each round rebuilds it untimed.
  CTransport transport;
  transport.ApplyStartupDefaults();
  CPlayList playList;
  CSequencer sequencer(transport, playList);
  CBenchTargets targets(synth);
  sequencer.SetTargets(&targets);
  CTrackSet song;
  song.AllocateTracks(transport.m_TicksPerStep);
  for (int t = 0; t < kTrackCount; ++t) song.AddNote(t, 60, 0, 100000, 100);
  transport.ApplySongEnd(100000000);
  transport.Play();
  for (auto _ : state) {
    state.PauseTiming();
    for (int note = 0; note < 6; ++note) synth->NoteOn(60 + note, 100);
    sequencer.RebuildPlayList(song, (1u << kTrackCount) - 1);
    CVirtualClock::AdvanceFrames(178, 44100);
    state.ResumeTiming();
    sequencer.SequencerTick();
  }
  DeleteInstrument(synth, INSTRUMENT_POLYSYNTH);
  CVirtualClock::Disable();
}
BENCHMARK(BM_TickReleasingEveryChannel)->Unit(benchmark::kMicrosecond);
}  // namespace
