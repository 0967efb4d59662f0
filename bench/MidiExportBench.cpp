// Exporting the first demo song as a MIDI file: the conversion alone (song in
// memory to file image), and the whole command (song file loaded, MIDI file
// written and renamed into place).
#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

#include "app/ChannelSlotTable.h"
#include "app/MidiExportCommand.h"
#include "audio/AudioEngine.h"
#include "sequencer/MidiFileWriter.h"
#include "sequencer/SongFile.h"
#include "sequencer/SongMidiExport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

// The path starts from this source file's own location as the compiler recorded it, cut at the
// last slash, so the song is looked up in the source tree and not beside the program.
std::string DemoSong() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../songs/demo.song";
}

void BM_ConvertDemoSongToMidi(benchmark::State& state) {
  CChannelSlotTable slots;
  g_Transport.ApplyStartupDefaults();
  // Both track sets are allocated from m_TicksPerStep, so the transport must have its defaults
  // before this point.
  midi.AllocateTracks(g_Transport.m_TicksPerStep);
  clipboard.AllocateTracks(g_Transport.m_TicksPerStep);
  if (!CSongFile(midi, &clipboard, g_Transport, g_Engine, slots, nullptr).LoadSongFromPath(DemoSong().c_str())) {
    state.SkipWithError("the demo song does not load");
    return;
  }
  // Loading and settings stay ahead of the loop, which leaves only the conversion in the timing.
  const MidiExportSettings settings = StudioMidiSettings(g_Transport, slots, "demo");
  size_t bytes = 0;
  for (auto _ : state) {
    // A fresh writer each pass keeps the image from growing, so file_bytes is the size of one
    // file.
    CMidiFileWriter writer(1, CSongMidiExport::kDivision);
    CSongMidiExport(midi, settings).Build(writer);
    bytes = writer.Bytes().size();
    benchmark::DoNotOptimize(writer.Bytes().data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // The song sits in globals that outlive this function, so it is emptied before another benchmark
  // runs in the same process.
  slots.RemoveAllInstruments();
  slots.RemoveAllEffects();
  midi.ClearAll();
}
BENCHMARK(BM_ConvertDemoSongToMidi)->Unit(benchmark::kMicrosecond);

void BM_MidiCommandOnDemoSong(benchmark::State& state) {
  const std::string song = DemoSong();
  // The process id keeps two runs at once from writing the same file.
  const std::string output = "/tmp/quavrion-midi-bench-" + std::to_string(getpid()) + ".mid";
  // Laid out like the arguments of main, with the program name counted in the 3. The pointers
  // borrow from song and output, which must stay unchanged during the loop.
  const char* argv[] = {"quavrion-midi", song.c_str(), output.c_str()};
  FILE* messages = fopen("/dev/null", "w");
  for (auto _ : state) {
    if (RunMidiExportCommand(3, argv, messages) != 0) {
      state.SkipWithError("the command failed");
      // Leaves the loop without returning, so the stream is still closed and the output removed.
      break;
    }
  }
  fclose(messages);
  unlink(output.c_str());
}
BENCHMARK(BM_MidiCommandOnDemoSong)->Unit(benchmark::kMillisecond);

}  // namespace
