#pragma once
#include <cstdint>
#include <string>

// Writes 16-bit PCM as a WAV file. The file appears under its name only when
// it was written whole (a new file renamed into place), so a failed write
// never leaves a partial output behind.
class CWavWriter {
public:
  // samples: interleaved frames of `channels` 16-bit samples.
  static bool Write(const std::string& path, const int16_t* samples, uint64_t frames, int channels,
                    int sampleRate);
};
