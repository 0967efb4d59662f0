/*
 * Holds the global settings, restores their defaults and snaps a latency to an offered choice.
 */
#include "audio/Settings.h"

#include <cstdlib>

CSettings g_Settings;

void CSettings::ResetToDefaults() {
  m_Stereo = 1;
  m_SampleRate = 44100;
  m_BypassEffects = 0;
  m_DisplayTrackNames = 1;
  m_HqMode = 0;
  m_MetronomeVolume = 32;
  m_MasterTune = 0.0;
  m_BufferFrames = kDefaultLatencyFrames;
  m_SoundOutput = 0;
  m_JackAutoConnect = 1;
}

int NearestLatencyChoice(int frames) {
  int best = kDefaultLatencyFrames;
  long bestDistance = -1;
  for (int choice : kLatencyChoices) {
    const long distance = std::labs(static_cast<long>(choice) - frames);
    // Only a strictly nearer choice replaces the best, so a tie keeps the smaller: 96 gives 64.
    if (bestDistance < 0 || distance < bestDistance) best = choice, bestDistance = distance;
  }
  return best;
}
