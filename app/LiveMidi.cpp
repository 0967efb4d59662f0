/*
 * Feeds raw bytes from a MIDI port through one parser per source and posts the finished messages
 * to the live input.
 */
#include "app/LiveMidi.h"

#include <cstdio>
#include <string>

#include "sequencer/LiveInput.h"

void CLiveMidi::Start() {
  Stop();
  // Done before the port opens, since Receive may run from then on, and half a message from an
  // earlier run must not join new bytes.
  for (CMidiStreamParser& parser : m_Parsers) parser.Reset();
  std::string why;
  m_Input = CreateMidiInput(&why);
  if (m_Input->Open(kPortName, &CLiveMidi::Receive, this)) return;
  if (why.empty()) why = std::string("the ") + m_Input->SystemName() + " port could not be opened";
  std::fprintf(stderr, "Quavrion: no MIDI input (%s)\n", why.c_str());
}

void CLiveMidi::Stop() {
  if (!m_Input) return;
  m_Input->Close();
  m_Input.reset();
}

void CLiveMidi::Receive(void* context, int source, const uint8_t* bytes, size_t count) {
  auto* self = static_cast<CLiveMidi*>(context);
  if (source < 0 || source >= CMidiInput::kMaxSources) return;
  self->m_Parsers[source].FeedAll(bytes, count, [](const MidiMessage& message) { g_LiveInput.PostMidi(message); });
}
