// The studio on a desktop: an SDL window.
#include "app/StudioMain.h"
#include "platform/MessageBox.h"
#include "platform/SdlWindow.h"

int main() {
  SetMessageBoxPresenter(&ShowSdlMessageBox);
  CSdlWindow window;
  StudioStart start;
  start.window = &window;
  start.audio = WaveOutBackend::Sdl;
  return RunStudio(start);
}
