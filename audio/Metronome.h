#pragma once
#include <cstdint>

#include "instruments/Instrument.h"

// The beat click mixed after the channel strips. The engine prepares it for
// the output rate, triggers it on beats (accented on the first of a bar) and
// mixes it into each block while the metronome is switched on.
class CMetronome : public CInstrument {
public:
  // Stores the output rate and ends a sounding click; true.
  bool SetSampleRate(int rate) override;
  // Starts a click unless one is sounding.
  void Trigger(bool accent);
  // Adds the sounding click to the block of 16-bit samples (interleaved
  // when stereo); false when no click is sounding.
  bool Mix(int16_t* block, unsigned frames, bool stereo);
};
