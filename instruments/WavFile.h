#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reading the RIFF WAVE container: chunk walking, the format chunk and the
// sampler ("smpl") chunk. Files from outside are untrusted, so every offset
// is 64-bit, walking only moves forward, and nothing is read past the end of
// what the file or image holds.

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_MS_ADPCM = 2;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MS_ADPCM_COEF_COUNT = 7;
// The RIFF header ("RIFF", size, "WAVE") before the first chunk.
constexpr uint64_t WAV_FIRST_CHUNK = 12;
// Rates a sample may carry; the sample record refuses any other.
constexpr uint32_t WAV_MIN_RATE = 1000;
constexpr uint32_t WAV_MAX_RATE = 192000;
constexpr uint16_t WAV_MAX_CHANNELS = 2;

struct WavFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  // MS ADPCM extension only.
  uint16_t samplesPerBlock = 0;
  uint16_t coefCount = 0;
  int16_t coef[MS_ADPCM_COEF_COUNT][2] = {};
};

// Random access to the bytes of a WAV file or a WAV image in memory.
class CWavSource {
public:
  virtual ~CWavSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies `size` bytes from `offset`; false unless all of them are there.
  virtual bool Read(uint64_t offset, void* data, size_t size) = 0;
};

// An open file; does not close it.
class CWavFileSource : public CWavSource {
public:
  explicit CWavFileSource(FILE* file);
  uint64_t Size() const override { return m_Size; }
  bool Read(uint64_t offset, void* data, size_t size) override;

private:
  FILE* m_File;
  uint64_t m_Size = 0;
};

class CWavMemorySource : public CWavSource {
public:
  CWavMemorySource(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
  uint64_t Size() const override { return m_Size; }
  bool Read(uint64_t offset, void* data, size_t size) override;
  const uint8_t* At(uint64_t offset) const { return m_Data + offset; }

private:
  const uint8_t* m_Data;
  size_t m_Size;
};

struct WavChunk {
  char id[4] = {};
  uint64_t body = 0;      // offset of the chunk's first byte after its header
  uint64_t declared = 0;  // the size its header states
  uint64_t size = 0;      // the part of it that the source really holds
  bool Is(const char* name) const;
};

// Reads the chunk header at *pos and moves *pos past the chunk (and its pad
// byte when the size is odd). False when no whole header is left.
bool NextWavChunk(CWavSource& source, uint64_t* pos, WavChunk* chunk);
// Walks from *pos to the first chunk called `name`; *pos ends past it.
bool FindWavChunk(CWavSource& source, uint64_t* pos, const char* name, WavChunk* chunk);
// Parses a format chunk and refuses what cannot be played: a short header,
// 0 or more than 2 channels, a rate outside WAV_MIN_RATE..WAV_MAX_RATE, a block align of 0,
// bits other than 4, 8 and 16, 4 bits in anything but MS ADPCM, and an
// ADPCM extension that is cut short or has other than 7 coefficient pairs.
bool ReadWavFormat(CWavSource& source, const WavChunk& chunk, WavFormat* format);

// The format fields as the file states them, unchecked; false without a
// whole format chunk.
bool PeekWavFormat(CWavSource& source, WavFormat* format);
// True for the codings the program's own reader takes: 8 and 16-bit PCM in
// one or two channels and MS ADPCM (and PCM of bit depths that do not exist,
// which it refuses). Every other coding goes to libsndfile.
bool IsOwnWavCoding(const WavFormat& format);
// "MPEG Layer 3" for the tag 0x0055; "unknown" for a tag not in the list.
const char* WavFormatTagName(uint16_t tag);

struct WavLoopInfo {
  uint32_t start = 0;
  uint32_t end = 0;  // exclusive
  int unityNote = 0;
};
// The first loop of the "smpl" chunk. The file counts its loop end
// inclusively; the result is exclusive and always above the start.
bool ReadWavLoopInfo(CWavSource& source, WavLoopInfo* info);
