#pragma once
#include <cstdint>
#include <string>

// Reads the sound files that libsndfile knows (WAV in all its codings, AIFF,
// FLAC, Ogg Vorbis, Opus, MP3 where the library has it) one block of frames
// at a time. Nothing of libsndfile shows outside platform/: the rest of the
// program sees frames as 32-bit integers (full scale at INT32_MAX) or floats
// (full scale at 1.0), whichever keeps the file's coding exact.
class CSoundFileReader {
public:
  CSoundFileReader() = default;
  ~CSoundFileReader();
  CSoundFileReader(const CSoundFileReader&) = delete;
  CSoundFileReader& operator=(const CSoundFileReader&) = delete;

  // False, with Error() saying why, when libsndfile cannot read the file.
  bool Open(const char* path);
  void Close();

  // What the header claims; a hostile file may claim more than it holds, and
  // a stream without a length claims kUnknownFrames.
  int64_t Frames() const { return m_Frames; }
  int Channels() const { return m_Channels; }
  int Rate() const { return m_Rate; }
  // The size of the file on disk, which bounds what a claimed length may
  // make the caller reserve.
  uint64_t FileBytes() const { return m_FileBytes; }
  // Float codings (float, double, Vorbis, Opus, MP3) are read as floats, so
  // that the caller can dither them; every other coding as integers.
  bool IsFloat() const { return m_IsFloat; }
  // "FLAC, signed 24 bit PCM", for messages.
  const std::string& FormatName() const { return m_FormatName; }
  const std::string& Error() const { return m_Error; }

  // Interleaved frames into `frames` x Channels() values; the number of
  // frames read, 0 at the end, -1 after a decoding error.
  int64_t ReadInt(int32_t* data, int64_t frames);
  int64_t ReadFloat(float* data, int64_t frames);

  // The first loop of the file's instrument data (a WAV "smpl" chunk, AIFF
  // markers named by its instrument chunk), in frames with an exclusive end,
  // and the unity note; false when the file has none.
  bool FirstLoop(uint32_t* start, uint32_t* end, int* unityNote);

  static constexpr int64_t kUnknownFrames = INT64_MAX;

private:
  void* m_File = nullptr;  // SNDFILE*
  int64_t m_Frames = 0;
  int m_Channels = 0;
  int m_Rate = 0;
  uint64_t m_FileBytes = 0;
  bool m_IsFloat = false;
  std::string m_FormatName;
  std::string m_Error;
};
