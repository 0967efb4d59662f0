#include "app/MidiExportCommand.h"

#include <string>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "app/ExportNames.h"
#include "app/InputFileKind.h"
#include "app/ProgramOptions.h"
#include "app/RenderCommand.h"
#include "audio/AudioEngine.h"
#include "instruments/Instrument.h"
#include "platform/FileKind.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr const char* kProgram = "quavrion-midi";
constexpr const char* kUsage = "usage: quavrion-midi INPUT.song OUTPUT.mid";
constexpr const char* kHelp =
    "Writes a song file as a type-1 Standard MIDI File for other sequencers: file track N holds\n"
    "song track N, the first track also carries the tempo and the time signature, drum kits play\n"
    "on channel 10. A quarter note is 960 ticks.\n"
    "\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "\n"
    "Exit status: 0 done, 2 bad usage, input or output (no output file is left behind).\n";

// The song's instruments are made only so that their bodies can be read;
// the status lines a load would show become warnings.
class CExportSlots : public CChannelSlotTable {
public:
  ~CExportSlots() override {
    RemoveAllInstruments();
    RemoveAllEffects();
  }
  std::vector<std::string> m_Warnings;

protected:
  // A null text becomes an empty warning, since a std::string cannot be built from null.
  void ReportStatus(const char* text) override { m_Warnings.emplace_back(text ? text : ""); }
};

int Fail(FILE* messages, const std::string& line) {
  std::fprintf(messages, "%s: %s\n", kProgram, line.c_str());
  return RENDER_EXIT_BAD_INPUT;
}

// Loads the song into the studio's song and transport, as the render does:
// start-up defaults, and a song end at the last note.
bool LoadSong(const std::string& path, CExportSlots& slots) {
  g_Transport.ApplyStartupDefaults();
  g_Transport.SetLoopMode(false);
  g_Transport.ReturnToZero();
  // The load is handed both track sets, so it runs only if both allocations succeed.
  if (!midi.AllocateTracks(g_Transport.m_TicksPerStep) || !clipboard.AllocateTracks(g_Transport.m_TicksPerStep))
    return false;
  g_Transport.ApplySongEnd(0);
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, slots, nullptr);
  return song.LoadSongFromPath(path.c_str());
}

int Export(const std::string& input, const std::string& output, FILE* messages) {
  // Before anything opens them: a FIFO would block the read forever, and a
  // device or the input itself must never be replaced.
  if (KindOfFile(input.c_str()) == FileKind::Other) return Fail(messages, input + ": not a regular file");
  if (KindOfFile(output.c_str()) == FileKind::Other) return Fail(messages, output + ": not a regular file");
  if (IsSameFile(input.c_str(), output.c_str())) return Fail(messages, output + ": is the input file");
  switch (ClassifyInputFile(input)) {
    case InputKind::Missing: return Fail(messages, input + ": cannot be opened");
    case InputKind::Midi:
    case InputKind::Unknown: return Fail(messages, input + ": not a song file");
    case InputKind::Song: break;
  }
  CExportSlots slots;
  const bool loaded = LoadSong(input, slots);
  // Printed before the result is examined, so a failed load still shows what it reported.
  for (const std::string& warning : slots.m_Warnings)
    std::fprintf(messages, "%s: warning: %s\n", kProgram, warning.c_str());
  int code = RENDER_EXIT_OK;
  if (!loaded) {
    code = Fail(messages, input + ": the song does not load");
  } else {
    // The slots must still hold the instruments here, because the drum tracks are found by
    // instrument type.
    CSongMidiExport exporter(midi, StudioMidiSettings(g_Transport, slots, SongTitle(input)));
    if (!exporter.Save(output)) code = Fail(messages, output + ": cannot be written");
  }
  // midi and clipboard are globals that outlive this call, so they are cleared after a failed load
  // or save as well.
  midi.ClearAll();
  clipboard.ClearAll();
  g_Transport.ReturnToZero();
  return code;
}

// The General MIDI program that stands for each instrument (0-based):
// another sequencer then plays a part with a sound of its kind.
int GeneralMidiProgramOf(int instrumentType) {
  switch (instrumentType) {
    case INSTRUMENT_POLYSYNTH:
      return 81;  // Lead 2 (sawtooth)
    case INSTRUMENT_SAMPLER:
      return 0;  // Acoustic Grand Piano
    case INSTRUMENT_PADSYNTH:
      return 89;  // Pad 2 (warm)
    case INSTRUMENT_DRUMKIT:
      return 0;  // the standard kit, on channel 10
    default:
      return -1;
  }
}

}  // namespace

MidiExportSettings StudioMidiSettings(const CTransport& transport, const CSongSlots& slots,
                                      const std::string& title) {
  MidiExportSettings settings;
  settings.tempo = transport.m_Tempo;
  settings.beatsPerBar = transport.m_BeatsPerBar;
  settings.stepsPerBeat = transport.m_StepsPerBeat;
  settings.songEnd = transport.m_SongEnd;
  for (int t = 0; t < kTrackCount; ++t) {
    const int type = slots.GetInstrumentType(t);
    settings.drumTrack[t] = type == INSTRUMENT_DRUMKIT;
    settings.program[t] = GeneralMidiProgramOf(type);
  }
  settings.title = title;
  return settings;
}

int RunMidiExportCommand(int argc, const char* const* argv, FILE* messages) {
  if (AnswerInfoOption(argc, argv, ProgramAbout{kProgram, kUsage, kHelp}, stdout)) return RENDER_EXIT_OK;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() > 1 && arg[0] == '-') return Fail(messages, "unknown option " + arg + " (" + kUsage + ")");
    files.push_back(arg);
  }
  if (files.size() != 2) return Fail(messages, std::string("an input song and an output file are needed (") + kUsage + ")");
  return Export(files[0], files[1], messages);
}
