#pragma once
#include "platform/MidiInput.h"

// A machine without a MIDI service: opens nothing and receives nothing.
class CNullMidiInput : public CMidiInput {
public:
  bool Open(const char*, MidiReceiver, void*) override { return false; }
  void Close() override {}
  const char* SystemName() const override { return "none"; }
  int ConnectedSources() const override { return 0; }
};
