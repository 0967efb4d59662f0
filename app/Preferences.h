#pragma once

// The settings kept in "PREFS.DAT" beside the program (little-endian 32-bit
// values: stereo, sample rate, bypass effects, display track names, HQ mode,
// metronome volume, then the latency in frames, the sound output (0 automatic,
// 1 SDL, 2 JACK) and whether JACK's ports are connected at start; a shorter
// file keeps the defaults of the values it lacks) and the preference
// controls' effects.

constexpr const char* kPreferencesFileName = "PREFS.DAT";

// Preference control ids of the resources screen.
constexpr int PREF_RATE_22K = 12;
constexpr int PREF_RATE_44K = 13;
constexpr int PREF_APPLY = 14;
constexpr int PREF_STEREO = 15;
constexpr int PREF_BYPASS_EFFECTS = 16;
constexpr int PREF_HQ_MODE = 17;
constexpr int PREF_TRACK_NAMES = 18;
constexpr int PREF_MASTER_TUNE = 19;
constexpr int PREF_DEVICE_VOLUME = 20;
constexpr int PREF_METRONOME_VOLUME = 22;
constexpr int PREF_LATENCY = 23;
constexpr int PREF_OUTPUT_AUTO = 24;  // the sound output's radio buttons, in SoundOutput's order
constexpr int PREF_OUTPUT_SDL = 25;
constexpr int PREF_OUTPUT_JACK = 26;
constexpr int PREF_JACK_CONNECT = 27;

// Reads the file in `directory` into g_Settings before the engine starts. A
// missing file keeps the defaults, a short one keeps the defaults of the
// values it lacks, and values the studio cannot use fall back (rates) or are
// brought into range. False when there was no file.
bool ReadPreferences(const char* directory);
// Writes the values at shutdown; false when the file cannot be written
// (the previous file, if any, stays as it was).
bool WritePreferences(const char* directory);

// A preference control changed to value v (ids 16..27; others do nothing).
// An output's radio button turned on plays through that output at once.
// The latency knob turns in milliseconds and takes the nearest setting.
void ApplyPreferenceControl(int id, float value);
// The device volume as the page shows it: the right channel's volume / 1023.
int DeviceVolumeForPage();
// The latency setting in milliseconds at the current rate, as the page shows it.
float LatencyMsForPage();
// The setting whose milliseconds at the current rate are nearest `ms`, in frames.
int LatencyFramesForMs(float ms);

// The output format chosen on the page: the states of "22 kHz", "44 kHz" and "Stereo".
struct OutputControls {
  bool rate22k = false;
  bool rate44k = false;
  int stereo = 1;
};

class CChannelSlotTable;
// "Apply Changes": when confirmed, empties the song, removes every instrument
// and effect, and restarts the engine with the chosen rate and channel count
// (bypass kept). The answer to "Apply Settings?" comes from the caller.
// False when not confirmed or the engine did not start again.
bool ApplyOutputSettings(bool confirmed, const OutputControls& controls, CChannelSlotTable& slots);
