#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Receives the bytes of MIDI messages as the system delivers them, on a
// thread of the MIDI system's (one per connected source). `source` numbers
// the connection (0 = the program's own input port), so that a receiver can
// keep one parser per source. It must not wait or take long.
using MidiReceiver = void (*)(void* context, int source, const uint8_t* bytes, size_t count);

// MIDI input from the system: an input port of the program's own that other
// programs connect to, plus a connection to every hardware MIDI source, made
// at open and whenever a new one appears.
class CMidiInput {
public:
  static constexpr int kMaxSources = 16;  // the program's port and up to 15 hardware sources

  virtual ~CMidiInput() = default;
  // Opens the port `portName` and starts watching for hardware sources.
  // False when the system has no MIDI service.
  virtual bool Open(const char* portName, MidiReceiver receiver, void* context) = 0;
  // Closes every connection; no receiver call runs after it returns.
  virtual void Close() = 0;
  // "ALSA", "JACK" or "none".
  virtual const char* SystemName() const = 0;
  // Hardware sources connected now.
  virtual int ConnectedSources() const = 0;
};

// The input on the best MIDI system this machine offers: the ALSA sequencer,
// else a running JACK server, else one that receives nothing (then `why`
// says what was missing).
std::unique_ptr<CMidiInput> CreateMidiInput(std::string* why);
