/*
 * Puts each setting back to the value its member initializer gives.
 */
#include "audio/Settings.h"

CSettings g_Settings;

void CSettings::ResetToDefaults() {
  m_Stereo = 1;
  m_SampleRate = 44100;
  m_BypassEffects = 0;
  m_DisplayTrackNames = 1;
  m_HqMode = 0;
  m_MetronomeVolume = 32;
  m_MasterTune = 0.0;
}
