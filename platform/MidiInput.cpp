/*
 * Tries ALSA before JACK, skipping a system whose input cannot be created; the silent fallback
 * keeps the result non-null and alone fills why.
 */
#include "platform/MidiInput.h"

#include "platform/NullMidiInput.h"
#include "platform/RtMidiInput.h"

std::unique_ptr<CMidiInput> CreateMidiInput(std::string* why) {
  for (MidiSystem system : {MidiSystem::Alsa, MidiSystem::Jack}) {
    if (!MidiSystemAvailable(system)) continue;
    if (std::unique_ptr<CMidiInput> input = CreateRtMidiInput(system)) return input;
  }
  if (why) *why = "no ALSA sequencer and no JACK server";
  return std::make_unique<CNullMidiInput>();
}
