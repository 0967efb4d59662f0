#pragma once
#include <string>
#include <vector>

#include "app/ExportFormat.h"

// Turns the engine's 16-bit WAV of a render into the chosen export: the
// frames go through unchanged when neither the rate nor the level changes
// (a 24-bit or float file then holds the 16-bit samples exactly), and
// otherwise through libsoxr and a gain in floating point. The output goes to
// a scratch file that the caller moves or copies into place.
class CExportEncoder {
public:
  // The gain the format's level asks for, measured on `wav` at the output
  // rate: 1 without normalize or loudness. Stems take the gain of their mix.
  bool MeasureGain(const std::string& wav, const ExportFormat& format, double* gain);
  bool Encode(const std::string& wav, const ExportFormat& format, double gain, const std::string& output);

  const std::string& Error() const { return m_Error; }
  // What the level change did ("normalized by +6.2 dB"), for the user.
  const std::vector<std::string>& Notes() const { return m_Notes; }

private:
  // Reads `wav` and hands each block of frames to `sink`, converted to the
  // output rate when the format asks for it.
  template <typename Sink>
  bool Stream(const std::string& wav, const ExportFormat& format, Sink&& sink);
  bool Fail(const std::string& why);

  int m_Channels = 0;
  std::string m_Error;
  std::vector<std::string> m_Notes;
};
