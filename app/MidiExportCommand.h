#pragma once
#include <cstdio>
#include <string>

#include "sequencer/SongMidiExport.h"

class CSongSlots;
class CTransport;

// quavrion-midi INPUT.song OUTPUT.mid
// Writes a song file as a type-1 Standard MIDI File. A failure is one line on
// `messages`, exit code 2 (RENDER_EXIT_BAD_INPUT), and leaves no output file
// behind (an older file of that name stays as it was).
int RunMidiExportCommand(int argc, const char* const* argv, FILE* messages);

// The export settings of a song in the studio's objects: its tempo and metre,
// its song end, which channels hold a drum kit, and a title.
MidiExportSettings StudioMidiSettings(const CTransport& transport, const CSongSlots& slots,
                                      const std::string& title);
