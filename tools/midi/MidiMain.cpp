// quavrion-midi: a song file to a Standard MIDI File for other sequencers.
#include <cstdio>
#include <cstdlib>

#include "app/MidiExportCommand.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"

int main(int argc, char** argv) {
  // The default drum kit and the patches a song names are looked for beside the program.
  // Installed, they are the ones under share/quavrion beside bin/.
  if (InitProgramDir())
    UseFileLocations(ResolveFileLocations(g_ProgramDir, [](const char* name) { return std::getenv(name); }));
  return RunMidiExportCommand(argc, argv, stderr);
}
