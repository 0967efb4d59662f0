#pragma once
#include <cstdint>

#include "instruments/Instrument.h"
#include "instruments/Sample.h"

// The beat click mixed after the channel strips. The engine prepares it for
// the output rate, triggers it on beats (accented on the first of a bar) and
// mixes it into each block while the metronome is switched on.
class CMetronome : public CInstrument {
public:
  // Stores the output rate, ends a sounding click and loads the click (the
  // WAVE resource "METRONOME", made 16-bit); true.
  bool SetSampleRate(int rate) override;
  // Starts a click unless one is sounding or there is no click, `delayFrames`
  // into the next block mixed. Its level follows the metronome volume
  // preference at this moment.
  void Trigger(bool accent, unsigned delayFrames = 0);
  // Adds the sounding click to the block of 16-bit samples (interleaved
  // when stereo), nearest sample, saturating; false when no click is sounding.
  bool Mix(int16_t* block, unsigned frames, bool stereo);

  CSample m_Click;
  bool m_Playing = false;
  int8_t m_Level = 0;                    // gain of the sounding click, 64 = unity
  int64_t m_Step = 0;                    // 24.8 fixed point, source samples per frame
  int64_t m_Pos = 0;                     // 24.8 fixed point read position
  const int16_t* m_ClickData = nullptr;  // the click's 16-bit samples
  int64_t m_End = 0;                     // 24.8 fixed point: the click's length
  unsigned m_Delay = 0;                  // frames of silence before the click starts
};
