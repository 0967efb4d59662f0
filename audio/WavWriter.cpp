/*
 * Builds the PCM header and writes complete sample buffers behind it. Write checks its arguments
 * and the size before it opens anything, then commits the file only if header and samples both
 * went out. CWavStream shares WriteHeader, calling it once with zero and again with the real
 * length.
 */
#include "audio/WavWriter.h"

#include "platform/AtomicFile.h"
#include "platform/BinaryFile.h"

namespace {
constexpr uint32_t kHeaderBytes = 36;  // RIFF size counts from "WAVE" to the end of "fmt "
constexpr uint16_t kPcm = 1;
constexpr uint16_t kBits = 16;
}  // namespace

bool CWavWriter::WriteHeader(FILE* file, uint32_t dataBytes, int channels, int sampleRate) {
  // Bytes per frame: stereo gives 2 * 16 / 8 = 4, so 44100 Hz makes 176400 bytes a second.
  uint16_t blockAlign = static_cast<uint16_t>(channels * kBits / 8);
  return WriteBytes(file, "RIFF", 4) && WriteU32(file, kHeaderBytes + dataBytes) && WriteBytes(file, "WAVE", 4) &&
         WriteBytes(file, "fmt ", 4) && WriteU32(file, 16) && WriteU16(file, kPcm) &&
         WriteU16(file, static_cast<uint16_t>(channels)) && WriteU32(file, static_cast<uint32_t>(sampleRate)) &&
         WriteU32(file, static_cast<uint32_t>(sampleRate) * blockAlign) && WriteU16(file, blockAlign) &&
         WriteU16(file, kBits) && WriteBytes(file, "data", 4) && WriteU32(file, dataBytes);
}

bool CWavWriter::Write(const std::string& path, const int16_t* samples, uint64_t frames, int channels,
                       int sampleRate) {
  if (channels < 1 || channels > 2 || sampleRate <= 0) return false;
  uint64_t dataBytes = frames * static_cast<uint64_t>(channels) * 2;
  // Must come before the cast to 32 bits below, which would wrap a longer length.
  if (dataBytes > kMaxDataBytes) return false;
  CAtomicFile output;
  FILE* file = output.Open(path);
  if (!file) return false;
  bool ok = WriteHeader(file, static_cast<uint32_t>(dataBytes), channels, sampleRate);
  // Samples go out little-endian, which is the host's order here.
  ok = ok && (frames == 0 || WriteBytes(file, samples, static_cast<size_t>(dataBytes)));
  if (!ok) {
    output.Abort();
    return false;
  }
  return output.Commit();
}
