// The studio on a desktop: an SDL window. `quavrion [FILE]` opens a song or
// a Standard MIDI File at start.
#include <cstdio>

#include "app/StudioMain.h"
#include "platform/MessageBox.h"
#include "platform/SdlWindow.h"
#include "platform/TerminationSignal.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: quavrion [FILE]\n");
    return 2;
  }
  SetMessageBoxPresenter(&ShowSdlMessageBox);
  CSdlWindow window;
  StudioStart start;
  start.window = &window;
  start.audio = WaveOutBackend::Sdl;
  start.options.openFile = argc == 2 ? argv[1] : nullptr;
  start.options.interruptAsks = StartedFromTerminal();
  return RunStudio(start);
}
