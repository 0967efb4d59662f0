// Hostile PREFS.DAT files: whatever the content, the settings the studio
// starts with must be ones it can play with.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "app/Preferences.h"
#include "audio/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFuzzFile input(data, size, kPreferencesFileName);
  if (!input.Path()) return 0;

  g_Settings.ResetToDefaults();
  ReadPreferences(input.Folder().c_str());
  int rate = g_Settings.m_SampleRate;
  int volume = g_Settings.m_MetronomeVolume;
  auto flag = [](int v) { return v == 0 || v == 1; };
  if (rate != 22050 && rate != 44100) abort();
  if (volume < 0 || volume > 64) abort();
  if (!flag(g_Settings.m_Stereo) || !flag(g_Settings.m_BypassEffects) || !flag(g_Settings.m_DisplayTrackNames) ||
      !flag(g_Settings.m_HqMode)) {
    abort();
  }
  return 0;
}
