// quavrion-render: a song or a MIDI file to a WAV file, through the studio's own engine.
#include <cstdio>

#include "app/RenderCommand.h"
#include "platform/ProgramGlobals.h"

int main(int argc, char** argv) {
  // The default drum kit and the patches are looked for beside the program.
  InitProgramDir();
  return RunRenderCommand(argc, argv, stderr);
}
