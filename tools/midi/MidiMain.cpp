// quavrion-midi: a song file to a Standard MIDI File for other sequencers.
#include <cstdio>

#include "app/MidiExportCommand.h"
#include "platform/ProgramGlobals.h"

int main(int argc, char** argv) {
  // The default drum kit and the patches a song names are looked for beside the program.
  InitProgramDir();
  return RunMidiExportCommand(argc, argv, stderr);
}
