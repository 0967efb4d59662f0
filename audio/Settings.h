#pragma once
#include <atomic>

// The global settings that the preferences file keeps (and the two the
// preferences page applies at once). The main thread writes them; the
// mixing thread and the instruments read them at their next use.
struct CSettings {
  std::atomic<int> m_Stereo{1};
  std::atomic<int> m_SampleRate{44100};
  std::atomic<int> m_BypassEffects{0};
  std::atomic<int> m_DisplayTrackNames{1};
  std::atomic<int> m_HqMode{0};
  std::atomic<int> m_MetronomeVolume{32};  // 0..64
  std::atomic<double> m_MasterTune{0.0};   // semitones, -1..+1

  void ResetToDefaults();
};

extern CSettings g_Settings;
