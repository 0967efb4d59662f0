// The studio on a desktop: an SDL window. `quavrion [--audio auto|sdl|jack]
// [FILE]` opens a song or a Standard MIDI File at start and plays through the
// output named (by default JACK when a server answers, else SDL).
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "app/ProgramOptions.h"
#include "app/SoundOutput.h"
#include "app/StudioMain.h"
#include "platform/MessageBox.h"
#include "platform/SdlWindow.h"
#include "platform/TerminationSignal.h"

namespace {
constexpr const char* kUsage = "usage: quavrion [--audio auto|sdl|jack] [FILE]";
constexpr const char* kHelp =
    "Quavrion, a music studio: a 16-track sequencer with a piano roll, four instruments, insert\n"
    "effects and a mixer, in a window.\n"
    "\n"
    "FILE, if given, is a song (*.song) or a Standard MIDI File (*.mid) to open at start; when the\n"
    "studio is already running, the running copy opens it and this start ends.\n"
    "\n"
    "  --audio OUT  play through OUT: jack, sdl, or auto (JACK when a server answers, else SDL;\n"
    "               without the option, the choice kept in the preferences)\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

int Refuse(const char* why) {
  std::fprintf(stderr, "quavrion: %s (%s)\n", why, kUsage);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv, ProgramAbout{"quavrion", kUsage, kHelp}, stdout)) return 0;
  StudioStart start;
  start.audio = WaveOutBackend::Sdl;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    SoundOutput output;
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;  // so that a file named like an option still opens
    } else if (!optionsEnded && std::strcmp(arg, "--audio") == 0) {
      if (i + 1 >= argc || !ParseSoundOutput(argv[i + 1], &output)) return Refuse("--audio takes jack, sdl or auto");
      start.options.soundOutput = static_cast<int>(output);
      ++i;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] == '-') {
      return Refuse("unknown option");
    } else if (start.options.openFile) {
      return Refuse("one file at most");
    } else {
      start.options.openFile = arg;
    }
  }
  SetMessageBoxPresenter(&ShowSdlMessageBox);
  CSdlWindow window;
  start.window = &window;
  start.options.interruptAsks = StartedFromTerminal();
  // Whatever stops the start (memory short above all) ends in one line and a failure code.
  try {
    return RunStudio(start);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Quavrion: out of memory\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quavrion: %s\n", error.what());
  }
  return 1;
}
