// The largest inputs the loaders accept, in the shapes that used to be slow:
// a song's controller lane stored back to front, a song and a MIDI file at
// the note limit, and an MS ADPCM file at the sample limit. Each must load in
// well under a second, its peak memory under four times the records it holds.
// Counters: peak_MB (peak resident growth during the load), held_MB (what
// the loaded records take on the heap: each note or point record with the
// allocator's header, and its pointer; or the samples), x_held (the two over
// each other), file_MB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "instruments/Sample.h"
#include "platform/WaveOut.h"
#include "sequencer/MidiImport.h"
#include "sequencer/SongFile.h"
#include "sequencer/SongSlots.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr double kMB = 1024.0 * 1024.0;

// Resident memory in kB from /proc/self/status ("VmRSS" or the peak "VmHWM").
long StatusKb(const char* field) {
  FILE* file = fopen("/proc/self/status", "r");
  if (!file) return 0;
  char line[256];
  long kb = 0;
  const size_t length = strlen(field);
  while (fgets(line, sizeof line, file))
    if (strncmp(line, field, length) == 0) kb = atol(line + length + 1);
  fclose(file);
  return kb;
}

// Frees what the last iteration left and restarts the peak from here.
long ResetPeakKb() {
  malloc_trim(0);
  FILE* file = fopen("/proc/self/clear_refs", "w");
  if (file) {
    fputs("5", file);
    fclose(file);
  }
  return StatusKb("VmRSS:");
}

struct Measure {
  benchmark::State& state;
  double peakKb = 0;
  long baseKb = 0;
  void Before() {
    state.PauseTiming();
    baseKb = ResetPeakKb();
    state.ResumeTiming();
  }
  void After() {
    state.PauseTiming();
    peakKb = std::max(peakKb, static_cast<double>(StatusKb("VmHWM:") - baseKb));
    state.ResumeTiming();
  }
  void Report(double heldBytes, double fileBytes) {
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["held_MB"] = heldBytes / kMB;
    state.counters["x_held"] = heldBytes > 0 ? peakKb * 1024.0 / heldBytes : 0;
    state.counters["file_MB"] = fileBytes / kMB;
  }
};

// Heap bytes one record of this type takes with its pointer in a track: the
// allocator's chunk (the size and an 8-byte header, rounded up to 16 bytes,
// at least 32) and the pointer.
template <typename Record>
double HeldBytesEach() {
  const size_t chunk = std::max<size_t>(32, (sizeof(Record) + sizeof(size_t) + 15) / 16 * 16);
  return static_cast<double>(chunk + sizeof(Record*));
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = "/tmp/quavrion-large-" + std::to_string(getpid()) + "-" + name;
  FILE* out = fopen(path.c_str(), "wb");
  if (out) {
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
  }
  return path;
}

void Le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A song file: `notes` notes on track 0 (one a step), `points` controller
// points on track 1 in descending position order, three parameters a step.
std::vector<uint8_t> SongBytes(int notes, int points) {
  std::vector<uint8_t> out;
  out.push_back(SONG_TAG_TRANSPORT);
  Le(out, 16, 4);
  Le(out, 140, 4);
  Le(out, 4, 4);
  Le(out, 8, 4);
  out.push_back(SONG_TAG_NOTES);
  Le(out, 4 + 16 * 5 + static_cast<uint32_t>(notes) * 10, 4);
  for (int t = 0; t < 16; ++t) {
    out.push_back(static_cast<uint8_t>(t));
    Le(out, t == 0 ? static_cast<uint32_t>(notes) : 0, 4);
    for (int i = 0; t == 0 && i < notes; ++i) {
      float start = static_cast<float>(i), length = 1.0f;
      uint32_t s, l;
      memcpy(&s, &start, 4);
      memcpy(&l, &length, 4);
      out.push_back(static_cast<uint8_t>(36 + i % 48));
      out.push_back(40);
      Le(out, s, 4);
      Le(out, l, 4);
    }
  }
  out.push_back(SONG_TAG_CONTROLLERS);
  Le(out, 4 + 16 * 5 + static_cast<uint32_t>(points) * 5, 4);
  for (int t = 0; t < 16; ++t) {
    out.push_back(static_cast<uint8_t>(t));
    Le(out, t == 1 ? static_cast<uint32_t>(points) : 0, 4);
    for (int i = 0; t == 1 && i < points; ++i) {
      const uint32_t position = 65535 - static_cast<uint32_t>(static_cast<uint64_t>(i) * 65536 / points);
      Le(out, position, 2);
      out.push_back(static_cast<uint8_t>(1 + i % 31));
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(i % 64));
    }
  }
  out.push_back(SONG_TAG_END);
  return out;
}

// A one-track MIDI file of `notes` note-ons with running status, 96 ticks a
// quarter, each sounding until the next (velocity 0 ends it).
std::vector<uint8_t> MidiBytes(int notes) {
  std::vector<uint8_t> events = {0, 0x90, 60, 100};
  for (int i = 1; i < notes; ++i) {
    const uint8_t key = static_cast<uint8_t>(36 + i % 48);
    events.insert(events.end(), {12, static_cast<uint8_t>(36 + (i - 1) % 48), 0, 0, key, 100});
  }
  events.insert(events.end(), {0, 0xFF, 0x2F, 0});
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  const uint32_t size = static_cast<uint32_t>(events.size());
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
  out.insert(out.end(), events.begin(), events.end());
  return out;
}

// Mono MS ADPCM of `samples` samples (512 a block), blocks of noise codes.
std::vector<uint8_t> AdpcmBytes(uint64_t samples) {
  constexpr uint16_t kAlign = 262, kPerBlock = 512;
  const uint64_t blocks = samples / kPerBlock;
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Le(out, 50, 4);
  Le(out, 2, 2);  // MS ADPCM
  Le(out, 1, 2);
  Le(out, 44100, 4);
  Le(out, 22311, 4);
  Le(out, kAlign, 2);
  Le(out, 4, 2);
  Le(out, 32, 2);
  Le(out, kPerBlock, 2);
  Le(out, 7, 2);  // coefficient pairs
  const int16_t coef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (const auto& pair : coef) {
    Le(out, static_cast<uint16_t>(pair[0]), 2);
    Le(out, static_cast<uint16_t>(pair[1]), 2);
  }
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Le(out, static_cast<uint32_t>(blocks * kAlign), 4);
  uint32_t noise = 1;
  for (uint64_t b = 0; b < blocks; ++b) {
    out.insert(out.end(), {0, 16, 0, 0, 0, 0, 0});
    for (int i = 7; i < kAlign; ++i) {
      noise = noise * 1664525u + 1013904223u;
      out.push_back(static_cast<uint8_t>(noise >> 24));
    }
  }
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  memcpy(&out[4], &riff, 4);
  return out;
}

class NoSlots : public CSongSlots {
public:
  int GetInstrumentType(int) const override { return 0; }
  CInstrument* GetInstrumentObject(int) const override { return nullptr; }
  int GetEffectType(int, int) const override { return 0; }
  CEffect* GetEffectObject(int, int) const override { return nullptr; }
  void RemoveInstrument(int) override {}
  bool SetInstrumentType(int, int type) override { return type != 0; }
  bool SetEffect(int, int, int) override { return false; }
};

void LoadSongBench(benchmark::State& state, int notes, int points) {
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  CAudioEngine engine;
  engine.Start(44100, true, 16);
  CTransport transport;
  CTrackSet song;
  song.AllocateTracks(54);
  NoSlots slots;
  CSongFile file(song, nullptr, transport, engine, slots, nullptr);
  const std::vector<uint8_t> bytes = SongBytes(notes, points);
  const std::string path = WriteFile("song.song", bytes);
  Measure measure{state};
  for (auto _ : state) {
    state.PauseTiming();
    song.ClearAll();
    state.ResumeTiming();
    measure.Before();
    if (!file.LoadSongFromPath(path.c_str())) state.SkipWithError("the song did not load");
    measure.After();
  }
  if (song.TotalNotes() != notes || song.TotalControllers() != points) state.SkipWithError("records lost");
  const double held = notes * HeldBytesEach<NoteRecord>() + points * HeldBytesEach<ControllerRecord>();
  measure.Report(held, static_cast<double>(bytes.size()));
  song.ClearAll();
  engine.Stop();
  unlink(path.c_str());
}

void BM_LoadSongControllersBackwards(benchmark::State& state) {
  LoadSongBench(state, 1, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LoadSongControllersBackwards)
    ->Arg(200000)
    ->Arg(CTrackSet::kMaxSongControllers)
    ->Unit(benchmark::kMillisecond);

void BM_LoadSongNotesOneTrack(benchmark::State& state) { LoadSongBench(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_LoadSongNotesOneTrack)->Arg(CTrackSet::kMaxSongNotes)->Unit(benchmark::kMillisecond);

void BM_ImportMidiNotesOneTrack(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const std::vector<uint8_t> bytes = MidiBytes(notes);
  const std::string path = WriteFile("notes.mid", bytes);
  CTrackSet song;
  CTransport transport;
  song.AllocateTracks(54);
  Measure measure{state};
  for (auto _ : state) {
    state.PauseTiming();
    song.ClearAll();
    transport.ApplyStartupDefaults();
    state.ResumeTiming();
    measure.Before();
    benchmark::DoNotOptimize(ImportMidi(path.c_str(), MIDI_IMPORT_BY_TRACK, song, nullptr, transport));
    measure.After();
  }
  const int held = song.TotalNotes();
  state.counters["notes"] = held;
  measure.Report(held * HeldBytesEach<NoteRecord>(), static_cast<double>(bytes.size()));
  song.ClearAll();
  unlink(path.c_str());
}
// At the limit, and twice over it (the import stops at the limit).
BENCHMARK(BM_ImportMidiNotesOneTrack)
    ->Arg(CTrackSet::kMaxSongNotes)
    ->Arg(2 * CTrackSet::kMaxSongNotes)
    ->Unit(benchmark::kMillisecond);

void BM_LoadWavAdpcmAtTheSampleLimit(benchmark::State& state) {
  const std::vector<uint8_t> bytes = AdpcmBytes(CSample::kMaxWavSamples);
  const std::string path = WriteFile("adpcm.wav", bytes);
  Measure measure{state};
  unsigned length = 0;
  for (auto _ : state) {
    measure.Before();
    CSample sample;
    if (!sample.LoadWavFile(path.c_str())) state.SkipWithError("the WAV did not load");
    length = sample.m_Length;
    measure.After();
  }
  measure.Report(length * 2.0, static_cast<double>(bytes.size()));
  unlink(path.c_str());
}
BENCHMARK(BM_LoadWavAdpcmAtTheSampleLimit)->Unit(benchmark::kMillisecond);

}  // namespace
