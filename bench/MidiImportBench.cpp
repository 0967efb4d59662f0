/*
 * Times ImportMidi on a generated file of 16 tracks, once for each of three import modes. The song
 * is assembled in memory, written under /tmp, imported again and again into one track set that is
 * emptied before each pass, and deleted at the end. Only the General MIDI mode gets the file with
 * controllers, so its time covers more events than the other two.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int kTracks = 16;
constexpr int kNotes = 100000;

// Collects 7-bit groups from the low end, then writes them in reverse with the high bit set on all
// but the last: 200 becomes 0x81 0x48. Zero still gives one byte. The four-byte buffer limits v to
// 28 bits.
void PutVlq(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[4];
  int n = 0;
  do {
    bytes[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n--) out.push_back(bytes[n] | (n ? 0x80 : 0));
}

// Writes the highest byte first, so 96 in two bytes is 0x00 0x60.
void PutBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  while (bytes--) out.push_back(static_cast<uint8_t>(v >> (8 * bytes)));
}

// A format-1 file of 16 tracks sharing 100,000 notes: sixteenth notes with a
// chord of two every other step and a pitch bend now and then. With
// `controllers`, each channel also opens with a program, volume and pan, and
// plays with the sustain pedal, expression and volume changes throughout.
std::string WriteSong(bool controllers) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  PutBe(file, 6, 4);
  PutBe(file, 1, 2);
  PutBe(file, kTracks, 2);
  // 96 ticks a quarter note, which makes a sixteenth 24 ticks.
  PutBe(file, 96, 2);
  for (int t = 0; t < kTracks; ++t) {
    std::vector<uint8_t> ev;
    const uint8_t control = static_cast<uint8_t>(0xB0 | t);
    if (controllers) {
      ev.insert(ev.end(), {0, static_cast<uint8_t>(0xC0 | t), static_cast<uint8_t>(t * 8)});
      ev.insert(ev.end(), {0, control, 7, 100, 0, control, 10, static_cast<uint8_t>(t * 8)});
    }
    // 100,000 divides evenly into 6250 notes a track, so none is lost to rounding.
    const int notes = kNotes / kTracks;
    for (int i = 0; i < notes; ++i) {
      if (controllers && i % 16 == 0) {
        PutVlq(ev, 0);
        // Pedal down at note 0, up at 16, down again at 32.
        ev.insert(ev.end(), {control, 64, static_cast<uint8_t>(i % 32 ? 0 : 127)});
        PutVlq(ev, 0);
        ev.insert(ev.end(), {control, 11, static_cast<uint8_t>(64 + i % 64)});
      }
      if (controllers && i % 128 == 64) {
        PutVlq(ev, 0);
        ev.insert(ev.end(), {control, 7, static_cast<uint8_t>(i % 128)});
      }
      // Keys stay within 36 to 95, and t shifts the pattern so that tracks differ.
      const uint8_t key = static_cast<uint8_t>(36 + (i * 7 + t) % 60);
      // Note 0 lasts from tick 24 to 44, note 1 from 44 to 64, and note 2 starts at 88.
      PutVlq(ev, i % 2 ? 0 : 24);
      ev.insert(ev.end(), {static_cast<uint8_t>(0x90 | t), key, 100});
      PutVlq(ev, 20);
      ev.insert(ev.end(), {static_cast<uint8_t>(0x80 | t), key, 0});
      if (i % 64 == 0) {
        PutVlq(ev, 0);
        // The high data byte alternates between 0, the lowest bend, and 64, the centre.
        ev.insert(ev.end(), {static_cast<uint8_t>(0xE0 | t), 0, static_cast<uint8_t>(i % 128)});
      }
    }
    ev.insert(ev.end(), {0, 0xFF, 0x2F, 0});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The length must include the end-of-track event, so the body is finished before its header is
    // written.
    PutBe(file, static_cast<uint32_t>(ev.size()), 4);
    file.insert(file.end(), ev.begin(), ev.end());
  }
  const std::string path = "/tmp/quavrion-import-bench-" + std::to_string(getpid()) + ".mid";
  FILE* out = fopen(path.c_str(), "wb");
  if (out) {
    fwrite(file.data(), 1, file.size(), out);
    fclose(out);
  }
  return path;
}

void ImportBench(benchmark::State& state, int mode) {
  const std::string path = WriteSong(mode == MIDI_IMPORT_GENERAL_MIDI);
  CTrackSet song;
  CTransport transport;
  song.AllocateTracks(54);
  for (auto _ : state) {
    // Emptying the song is kept out of the timing, and each import starts from the same state.
    state.PauseTiming();
    song.ClearAll();
    transport.ApplyStartupDefaults();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ImportMidi(path.c_str(), mode, song, nullptr, transport));
  }
  // Counts the last import alone, since the song was cleared before it.
  int notes = 0;
  for (int t = 0; t < kTrackCount; ++t) notes += song.NoteCount(t);
  state.counters["notes"] = notes;
  unlink(path.c_str());
}

}  // namespace

static void BM_ImportMidiByTrack(benchmark::State& state) { ImportBench(state, MIDI_IMPORT_BY_TRACK); }
static void BM_ImportMidiByChannel(benchmark::State& state) { ImportBench(state, MIDI_IMPORT_BY_CHANNEL); }
BENCHMARK(BM_ImportMidiByTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMidiByChannel)->Unit(benchmark::kMillisecond);
// Target: under 500 ms for the 100,000 notes with their controllers.
static void BM_ImportMidiGeneralMidi(benchmark::State& state) { ImportBench(state, MIDI_IMPORT_GENERAL_MIDI); }
BENCHMARK(BM_ImportMidiGeneralMidi)->Unit(benchmark::kMillisecond);
