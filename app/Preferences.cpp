/*
 * Keeps the studio's preferences in g_Settings, carries them to and from a small file of 32-bit
 * values, and passes changes made on the page to the engine and the sound output. The file has no
 * keys: a value is known by its position, so the reader and the writer must list the same settings
 * in the same order. Most controls act at once, but the rate and stereo choices wait for
 * ApplyOutputSettings, which empties the song and restarts the engine.
 */
#include "app/Preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/ChannelSlotTable.h"
#include "app/SoundOutput.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "platform/AtomicFile.h"
#include "platform/BinaryFile.h"
#include "platform/FileKind.h"
#include "platform/WaveOut.h"
#include "sequencer/Sequencer.h"
#include "sequencer/TrackSet.h"

namespace {

constexpr int kRate22k = 22050;
constexpr int kRate44k = 44100;
constexpr float kMaxMetronomeVolume = 64.0f;
constexpr float kMaxDeviceVolumeControl = 64.0f;
constexpr float kDeviceVolumeScale = 65535.0f;
constexpr unsigned kPageVolumeDivisor = 1023;
constexpr int kEngineChannels = 16;

std::string PreferencesPath(const char* directory) {
  return std::string(directory ? directory : ".") + "/" + kPreferencesFileName;
}

int AsFlag(int32_t value) { return value != 0 ? 1 : 0; }

// A control's value truncated to a whole number within the control's range.
int WholeControlValue(float value, float minimum, float maximum) {
  // A NaN would pass through std::clamp unchanged, and converting it to int is undefined, so any
  // value that is not finite becomes the minimum.
  if (!std::isfinite(value)) return static_cast<int>(minimum);
  return static_cast<int>(std::clamp(value, minimum, maximum));
}

// Reads one stored value; a value that cannot be read keeps the current one.
template <typename Apply>
void ReadValue(FILE* file, Apply apply) {
  int32_t value = 0;
  if (ReadI32(file, &value)) apply(value);
}

}  // namespace

bool ReadPreferences(const char* directory) {
  FILE* file = OpenRegularFile(PreferencesPath(directory).c_str());
  if (!file) return false;
  ReadValue(file, [](int32_t v) { g_Settings.m_Stereo = AsFlag(v); });
  ReadValue(file, [](int32_t v) {
    // Another rate is dropped after its four bytes have been read, so the current rate stays and
    // the values behind it keep their places.
    if (v == kRate22k || v == kRate44k) g_Settings.m_SampleRate = v;
  });
  ReadValue(file, [](int32_t v) { g_Settings.m_BypassEffects = AsFlag(v); });
  ReadValue(file, [](int32_t v) { g_Settings.m_DisplayTrackNames = AsFlag(v); });
  ReadValue(file, [](int32_t v) { g_Settings.m_HqMode = AsFlag(v); });
  ReadValue(file, [](int32_t v) { g_Settings.m_MetronomeVolume = std::clamp<int32_t>(v, 0, static_cast<int32_t>(kMaxMetronomeVolume)); });
  ReadValue(file, [](int32_t v) { g_Settings.m_BufferFrames = NearestLatencyChoice(v); });
  ReadValue(file, [](int32_t v) { g_Settings.m_SoundOutput = static_cast<int>(SoundOutputFromNumber(v)); });
  ReadValue(file, [](int32_t v) { g_Settings.m_JackAutoConnect = AsFlag(v); });
  std::fclose(file);
  return true;
}

bool WritePreferences(const char* directory) {
  CAtomicFile output;
  FILE* file = output.Open(PreferencesPath(directory));
  if (!file) return false;
  // The order must match the calls in ReadPreferences. A new setting belongs at the end of both,
  // since one inserted earlier would shift the meaning of existing files. Master tune and device
  // volume are not stored here.
  const int32_t values[] = {g_Settings.m_Stereo,           g_Settings.m_SampleRate, g_Settings.m_BypassEffects,
                            g_Settings.m_DisplayTrackNames, g_Settings.m_HqMode,     g_Settings.m_MetronomeVolume,
                            g_Settings.m_BufferFrames,     g_Settings.m_SoundOutput, g_Settings.m_JackAutoConnect};
  for (int32_t value : values) {
    if (!WriteI32(file, value)) return false;  // the destructor abandons the new file
  }
  return output.Commit();
}

void ApplyPreferenceControl(int id, float value) {
  switch (id) {
    case PREF_BYPASS_EFFECTS:
      g_Settings.m_BypassEffects = WholeControlValue(value, 0.0f, 1.0f);
      g_Engine.SetBypassEffects(g_Settings.m_BypassEffects != 0);
      break;
    case PREF_HQ_MODE: g_Settings.m_HqMode = value != 0.0f ? 1 : 0; break;
    // The passed value is ignored: each call flips the setting, so two calls in a row leave it as
    // it was.
    case PREF_TRACK_NAMES: g_Settings.m_DisplayTrackNames = g_Settings.m_DisplayTrackNames ? 0 : 1; break;
    case PREF_MASTER_TUNE: g_Settings.m_MasterTune = static_cast<double>(value); break;
    case PREF_DEVICE_VOLUME: {
      // 0..64 onto the device's 16-bit volume, the same for left and right.
      float control = std::isfinite(value) ? std::clamp(value, 0.0f, kMaxDeviceVolumeControl) : 0.0f;
      float product = control * kDeviceVolumeScale;
      // A control of 64 gives 64 * 65535 / 64 = 65535, the full 16 bits; 32 gives 32767.5, which
      // is cut to 32767.
      uint32_t volume = static_cast<uint32_t>(static_cast<double>(product) * (1.0 / 64));
      WaveOutSetVolume(volume | (volume << 16));
      break;
    }
    case PREF_METRONOME_VOLUME:
      g_Settings.m_MetronomeVolume = WholeControlValue(value, 0.0f, kMaxMetronomeVolume);
      break;
    case PREF_LATENCY: {
      const int frames = LatencyFramesForMs(value);
      // Many knob positions share one nearest setting, so the engine is told only when the frame
      // count really changes.
      if (frames == g_Settings.m_BufferFrames) break;
      g_Settings.m_BufferFrames = frames;
      g_Engine.SetBufferFrames(static_cast<uint32_t>(frames));
      break;
    }
    case PREF_OUTPUT_AUTO:
    case PREF_OUTPUT_SDL:
    case PREF_OUTPUT_JACK: {
      // The ids run in SoundOutput's order, so the distance from the first is the output's number:
      // 26 - 24 = 2 for JACK. A value of 0 is a button going off and selects nothing.
      const int output = id - PREF_OUTPUT_AUTO;
      if (value == 0.0f || output == g_Settings.m_SoundOutput) break;
      g_Settings.m_SoundOutput = output;
      SwitchSoundOutput(SoundOutputFromNumber(output));
      break;
    }
    case PREF_JACK_CONNECT: {
      const int connect = value != 0.0f ? 1 : 0;
      if (connect == g_Settings.m_JackAutoConnect) break;
      g_Settings.m_JackAutoConnect = connect;
      // Set before the switch below, so that the output is switched with the new choice in force.
      // The test there asks for the backend in use, because the stored output may be the automatic
      // one.
      SetWaveOutAutoConnect(connect != 0);
      // Connected at once; turned off, the connections stay until the next start.
      if (connect && SelectedWaveOutBackend() == WaveOutBackend::Jack) SwitchSoundOutput(SoundOutput::Jack);
      break;
    }
    default: break;  // the output format waits for "Apply Changes"
  }
}

namespace {
float FramesToMs(int frames) {
  // A rate of zero or less would break the division, so 44100 stands in for it. The same frames
  // last twice as long at half the rate: 1024 frames are about 23.2 ms at 44100 and 46.4 ms at
  // 22050.
  const int rate = g_Settings.m_SampleRate > 0 ? g_Settings.m_SampleRate.load() : kRate44k;
  return static_cast<float>(frames) * 1000.0f / static_cast<float>(rate);
}
}  // namespace

float LatencyMsForPage() { return FramesToMs(g_Settings.m_BufferFrames); }

int LatencyFramesForMs(float ms) {
  // A value that is not finite has no nearest choice, so the current setting is returned and the
  // latency control then changes nothing.
  if (!std::isfinite(ms)) return g_Settings.m_BufferFrames;
  int best = kLatencyChoices[0];
  // The comparison is strict, so of two equally near choices the one listed first wins.
  for (int choice : kLatencyChoices)
    if (std::fabs(FramesToMs(choice) - ms) < std::fabs(FramesToMs(best) - ms)) best = choice;
  return best;
}

// The right channel is the upper 16 bits. Dividing by 1023 brings the full 65535 back to 64, where
// 1024 would give 63; the 32767 set by a control of 32 reads as 32 again.
int DeviceVolumeForPage() { return static_cast<int>((WaveOutGetVolume() >> 16) / kPageVolumeDivisor); }

bool ApplyOutputSettings(bool confirmed, const OutputControls& controls, CChannelSlotTable& slots) {
  if (!confirmed) return false;
  // From here on the old song is gone, even if the engine then fails to start. The song and the
  // play list are emptied before the instruments they play are removed.
  midi.ClearAll();
  // The mixing thread must not go on playing the old song's events.
  RebuildPlayList();
  slots.RemoveAllInstruments();
  slots.RemoveAllEffects();
  g_Engine.Stop();
  g_Settings.m_Stereo = controls.stereo;
  // With neither box set the current rate stays; with both set the second line wins and the rate
  // is 44100.
  if (controls.rate22k) g_Settings.m_SampleRate = kRate22k;
  if (controls.rate44k) g_Settings.m_SampleRate = kRate44k;
  bool started = g_Engine.Start(g_Settings.m_SampleRate, g_Settings.m_Stereo != 0, kEngineChannels);
  // The bypass setting is handed over again after the start, so that the restarted engine follows
  // the stored choice.
  g_Engine.SetBypassEffects(g_Settings.m_BypassEffects != 0);
  return started;
}
