// Hostile PREFS.DAT files: whatever the content, the settings the studio
// starts with must be ones it can play with.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Preferences.h"
#include "audio/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = "/tmp/quavrion-prefs-fuzz-" + std::to_string(getpid());
  static bool ready = (mkdir(directory.c_str(), 0700), true);
  (void)ready;
  const std::string path = directory + "/PREFS.DAT";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  fclose(file);

  g_Settings.ResetToDefaults();
  ReadPreferences(directory.c_str());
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
