#pragma once
#include <memory>

#include "platform/MidiInput.h"
#include "sequencer/MidiStreamParser.h"

// The studio's MIDI input: the port "Quavrion", the connections to hardware
// sources, and one parser per source whose messages go to g_LiveInput.
class CLiveMidi {
public:
  static constexpr const char* kPortName = "Quavrion";

  // Without a MIDI system the studio runs as before, saying so in one line on stderr.
  void Start();
  void Stop();
  // "ALSA", "JACK" or "none".
  const char* SystemName() const { return m_Input ? m_Input->SystemName() : "none"; }

private:
  static void Receive(void* context, int source, const uint8_t* bytes, size_t count);

  std::unique_ptr<CMidiInput> m_Input;
  CMidiStreamParser m_Parsers[CMidiInput::kMaxSources];  // each used by its source's thread only
};
