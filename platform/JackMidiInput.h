#pragma once
#include <memory>

#include "platform/MidiInput.h"

// MIDI input on JACK as one client ("Quavrion MIDI") with one input port:
// the port other programs connect to, and every hardware MIDI source
// (JACK's own "system:" ports and the ALSA bridge's "a2j:" ones) connected to
// that same port, at open and within a second of one appearing. Messages
// reach the receiver on JACK's process thread, whole, as source 0. Null when
// the program is built without JACK.
std::unique_ptr<CMidiInput> CreateJackMidiInput();
