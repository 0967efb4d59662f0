// The studio on a desktop: an SDL window. `quavrion [FILE]` opens a song or
// a Standard MIDI File at start.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "app/ProgramOptions.h"
#include "app/StudioMain.h"
#include "platform/MessageBox.h"
#include "platform/SdlWindow.h"
#include "platform/TerminationSignal.h"

namespace {
constexpr const char* kUsage = "usage: quavrion [FILE]";
constexpr const char* kHelp =
    "Quavrion, a music studio: a 16-track sequencer with a piano roll, four instruments, insert\n"
    "effects and a mixer, in a window.\n"
    "\n"
    "FILE, if given, is a song (*.song) or a Standard MIDI File (*.mid) to open at start; when the\n"
    "studio is already running, the running copy opens it and this start ends.\n"
    "\n"
    "  --help      show this help\n"
    "  --version   show the version\n";
}  // namespace

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv, ProgramAbout{"quavrion", kUsage, kHelp}, stdout)) return 0;
  // "--" ends the options, so that a file named like one still opens.
  int first = argc > 1 && std::strcmp(argv[1], "--") == 0 ? 2 : 1;
  if (argc - first > 1 || (argc - first == 1 && argv[first][0] == '-' && argv[first][1] == '-')) {
    std::fprintf(stderr, "quavrion: %s (%s)\n", argc - first > 1 ? "one file at most" : "unknown option", kUsage);
    return 2;
  }
  SetMessageBoxPresenter(&ShowSdlMessageBox);
  CSdlWindow window;
  StudioStart start;
  start.window = &window;
  start.audio = WaveOutBackend::Sdl;
  start.options.openFile = argc - first == 1 ? argv[first] : nullptr;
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
