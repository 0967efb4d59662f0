/*
 * Finds the voices playing a sample by comparing oscillator data pointers with the old buffer, and
 * redirects or stops them before the swap, all under one hold of the lock.
 */
#include "instruments/SourceExchange.h"

#include "audio/AudioLock.h"
#include "instruments/PolySynth.h"

void ExchangeSource(CPolySynth& synth, CSample& target, CSample& fresh) {
  CLockGuard lock(g_AudioLock);
  const int16_t* old = target.m_Data;
  // Equal length is not enough: 8-bit or stereo data also stops the voices.
  const bool keepPlaying = old && fresh.HasData() && !fresh.m_Is8Bit && !fresh.m_IsStereo &&
                           fresh.m_Length == target.m_Length;
  for (int v = 0; v < SYNTH_VOICES; ++v) {
    CVoice* voice = synth.Voice(v);
    if (!voice || !old) continue;
    for (COscillator& osc : voice->m_Osc) {
      if (osc.m_Data != old) continue;
      if (keepPlaying) {
        osc.m_Data = fresh.m_Data;
      } else {
        osc.Detach();
        voice->m_Free = true;
      }
    }
  }
  target.Swap(fresh);
}
