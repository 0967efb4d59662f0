#include "audio/Metronome.h"

// Until the click sound exists the metronome is silent.

bool CMetronome::SetSampleRate(int rate) {
  m_SampleRate = rate;
  return true;
}

void CMetronome::Trigger(bool accent) { (void)accent; }

bool CMetronome::Mix(int16_t* block, unsigned frames, bool stereo) {
  (void)block;
  (void)frames;
  (void)stereo;
  return false;
}
