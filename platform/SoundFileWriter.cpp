/*
 * Writes 16-bit or float frames to a sound file through libsndfile, which converts them to the
 * coding chosen in Open. Failure is sticky: once an open or a write fails, later writes are
 * refused and Close returns false, so a caller may write on and test only the result of Close. The
 * destructor also closes the file but reports nothing.
 */
#include "platform/SoundFileWriter.h"

#include <sndfile.h>

#include <cstring>

namespace {

SNDFILE* Handle(void* file) { return static_cast<SNDFILE*>(file); }

// Joins container and coding in one code; 0, for a value outside the enum, names no format.
int FormatOf(SoundFileType type) {
  switch (type) {
    case SoundFileType::Wav16:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFileType::Wav24:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case SoundFileType::WavFloat:
      return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case SoundFileType::Flac16:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFileType::Flac24:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    case SoundFileType::OggVorbis:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFileType::Mp3:
      return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

}  // namespace

CSoundFileWriter::~CSoundFileWriter() {
  if (m_File) sf_close(Handle(m_File));
}

bool CSoundFileWriter::Supports(SoundFileType type) {
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  // Stereo at 44100 Hz stands in for the real settings, so a yes does not vouch for other channel
  // counts or rates.
  info.format = FormatOf(type);
  info.channels = 2;
  info.samplerate = 44100;
  return sf_format_check(&info) == SF_TRUE;
}

// Returns false in every case so that callers can end with it, and keeps the first message, which
// is nearest the cause.
bool CSoundFileWriter::Failed() {
  m_Failed = true;
  if (m_Error.empty()) m_Error = m_File ? sf_strerror(Handle(m_File)) : "the file could not be written";
  return false;
}

bool CSoundFileWriter::Open(const char* path, SoundFileType type, int channels, int rate, double quality) {
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  info.format = FormatOf(type);
  info.channels = channels;
  info.samplerate = rate;
  m_Channels = channels;
  m_File = sf_open(path, SFM_WRITE, &info);
  if (!m_File) {
    // Set before Failed(), which without a handle would put in its general text.
    m_Error = sf_strerror(nullptr);
    return Failed();
  }
  // 16-bit frames go in exactly; floats are clipped rather than wrapped.
  sf_command(Handle(m_File), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  sf_command(Handle(m_File), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  if (type == SoundFileType::OggVorbis || type == SoundFileType::Mp3) {
    // libsndfile's compression level runs the other way: 0 is the best.
    double level = 1.0 - (quality < 0.0 ? 0.0 : quality > 1.0 ? 1.0 : quality);
    // Sent before any frame is written. Quality 0.75 gives level 0.25, and 1.5 is first cut to
    // 1.0, giving 0.
    sf_command(Handle(m_File), SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  return true;
}

bool CSoundFileWriter::WriteShort(const int16_t* frames, uint64_t count) {
  if (!m_File || m_Failed) return false;
  // A short count is a failure too; Failed() runs only when the counts differ.
  return sf_writef_short(Handle(m_File), frames, sf_count_t(count)) == sf_count_t(count) || Failed();
}

bool CSoundFileWriter::WriteFloat(const float* frames, uint64_t count) {
  if (!m_File || m_Failed) return false;
  return sf_writef_float(Handle(m_File), frames, sf_count_t(count)) == sf_count_t(count) || Failed();
}

bool CSoundFileWriter::Close() {
  if (!m_File) return false;
  sf_write_sync(Handle(m_File));
  // sf_close stands first so that the handle is closed even after a failed write.
  const bool ok = sf_close(Handle(m_File)) == 0 && !m_Failed;
  m_File = nullptr;
  if (!ok && m_Error.empty()) m_Error = "the file could not be written";
  return ok;
}
