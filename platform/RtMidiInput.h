#pragma once
#include <memory>
#include <string>

#include "platform/MidiInput.h"

// Which MIDI system an RtMidi input speaks.
enum class MidiSystem { Alsa, Jack };

// Whether the system offers MIDI now: the ALSA sequencer device is there, or
// a JACK server answers (asked without starting one and without JACK's own
// complaints on stderr).
bool MidiSystemAvailable(MidiSystem system);
// An input on that system through RtMidi; null when RtMidi is not built in.
std::unique_ptr<CMidiInput> CreateRtMidiInput(MidiSystem system);
// Whether a source port, named as RtMidi lists it, is a hardware device the
// studio connects to by itself: on ALSA a kernel client ("... 20:0", clients
// 16..127; 0 is the system and 14 the through port), on JACK a port of the
// server's own hardware driver ("system:...") or of the ALSA bridge ("a2j:...").
// Programs' ports are left for the user to connect.
bool IsHardwareMidiSource(MidiSystem system, const std::string& portName);
