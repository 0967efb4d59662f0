// quavrion-render: a song or a MIDI file to a WAV file, through the studio's own engine.
#include <cstdio>
#include <cstdlib>

#include "app/RenderCommand.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"

int main(int argc, char** argv) {
  // The default drum kit and the patches are looked for beside the program.
  // Installed, they are the ones under share/quavrion beside bin/.
  if (InitProgramDir())
    UseFileLocations(ResolveFileLocations(g_ProgramDir, [](const char* name) { return std::getenv(name); }));
  return RunRenderCommand(argc, argv, stderr);
}
