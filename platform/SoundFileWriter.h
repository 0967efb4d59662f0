#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The file types an export writes through libsndfile.
enum class SoundFileType {
  Wav16,
  Wav24,
  WavFloat,  // 32-bit IEEE float
  Flac16,
  Flac24,
  OggVorbis,
  Mp3,
};

// Writes a sound file; the caller makes it appear whole or not at all (it is
// written in a scratch folder and moved or copied into place). 16-bit
// frames are written exactly: a 24-bit file holds them shifted up 8 bits, a
// float file holds them divided by 32768. Float frames are clipped to full
// scale and rounded for the integer types.
class CSoundFileWriter {
public:
  CSoundFileWriter() = default;
  ~CSoundFileWriter();
  CSoundFileWriter(const CSoundFileWriter&) = delete;
  CSoundFileWriter& operator=(const CSoundFileWriter&) = delete;

  // Whether the installed libsndfile can write the type (MP3 needs a
  // library built with LAME).
  static bool Supports(SoundFileType type);
  // `quality` 0..1 (the best) for Ogg Vorbis and MP3; ignored otherwise.
  bool Open(const char* path, SoundFileType type, int channels, int rate, double quality);
  bool WriteShort(const int16_t* frames, uint64_t count);
  bool WriteFloat(const float* frames, uint64_t count);
  // Completes the header; false when anything failed.
  bool Close();
  const std::string& Error() const { return m_Error; }

private:
  bool Failed();

  void* m_File = nullptr;  // SNDFILE*
  int m_Channels = 0;
  bool m_Failed = false;
  std::string m_Error;
};
