#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Writes 16-bit PCM as a WAV file. The file appears under its name only when
// it was written whole (a new file renamed into place), so a failed write
// never leaves a partial output behind.
class CWavWriter {
public:
  // samples: interleaved frames of `channels` 16-bit samples.
  static bool Write(const std::string& path, const int16_t* samples, uint64_t frames, int channels,
                    int sampleRate);
  // The 44-byte header of a PCM file holding `dataBytes` of samples.
  static bool WriteHeader(FILE* file, uint32_t dataBytes, int channels, int sampleRate);
  static constexpr uint32_t kHeaderFileBytes = 44;
  // The most sample bytes the sizes in the header can count.
  static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFu - 36;
};
