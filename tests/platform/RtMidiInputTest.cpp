// Which MIDI sources the studio connects to by itself, by their names as
// RtMidi lists them.
#include "platform/RtMidiInput.h"

#include <gtest/gtest.h>

TEST(RtMidiInput, ConnectsToHardwareSourcesOnly) {
  struct Case {
    MidiSystem system;
    const char* name;
    bool hardware;
  };
  // The ALSA names end in client and port number: client 20 counts as hardware, while 0, 14 and
  // 128 do not, nor does a name without numbers. In the JACK rows the part before the colon
  // differs: system and a2j are accepted, another program and the studio's own input are not.
  const Case cases[] = {
      {MidiSystem::Alsa, "USB Keystation 61:USB Keystation 61 MIDI 1 20:0", true},
      {MidiSystem::Alsa, "Midi Through:Midi Through Port-0 14:0", false},
      {MidiSystem::Alsa, "System:Timer 0:0", false},
      {MidiSystem::Alsa, "VMPK Output:out 128:0", false},
      {MidiSystem::Alsa, "no client number", false},
      {MidiSystem::Alsa, "", false},
      {MidiSystem::Jack, "system:midi_capture_1", true},
      {MidiSystem::Jack, "a2j:Keystation [20] (capture): Keystation MIDI 1", true},
      {MidiSystem::Jack, "QuavrionTest:out", false},
      {MidiSystem::Jack, "Quavrion MIDI:Quavrion", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHardwareMidiSource(c.system, c.name), c.hardware) << c.name;
}
