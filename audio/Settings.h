#pragma once
#include <atomic>

// The latency settings offered, in frames of the device buffer.
constexpr int kLatencyChoices[] = {64, 128, 256, 512, 1024};
constexpr int kLatencyChoiceCount = 5;
constexpr int kDefaultLatencyFrames = 256;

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
  // The latency setting: the device buffer asked for, in frames (one of kLatencyChoices).
  std::atomic<int> m_BufferFrames{kDefaultLatencyFrames};
  std::atomic<int> m_SoundOutput{0};       // 0 automatic, 1 SDL, 2 JACK
  std::atomic<int> m_JackAutoConnect{1};   // JACK: our ports to the system's playback ports at start

  void ResetToDefaults();
};

extern CSettings g_Settings;

// The choice nearest to `frames` (a value read from a file may be any number).
int NearestLatencyChoice(int frames);
