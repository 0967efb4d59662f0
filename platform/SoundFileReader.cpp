/*
 * Opens a sound file through libsndfile and hands out its frames block by block. Open reads the
 * header and fills in the figures the accessors return, among them the flag that tells the caller
 * whether ReadInt or ReadFloat suits the coding. Both reads advance the same position in one
 * handle, so a block taken by one is not seen again by the other. Without an open file the reads
 * give -1 and FirstLoop gives false.
 */
#include "platform/SoundFileReader.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileKind.h"

namespace {

SNDFILE* Handle(void* file) { return static_cast<SNDFILE*>(file); }

// Names one half of a format code, so the caller masks it first: 24-bit FLAC is 0x170003, looked
// up as 0x170000 and then as 0x0003.
std::string FormatPart(int format) {
  SF_FORMAT_INFO info;
  std::memset(&info, 0, sizeof info);
  info.format = format;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) return "unknown";
  return info.name;
}

bool FloatCoding(int subtype) {
  switch (subtype) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return true;
    default:
      return false;
  }
}

}  // namespace

CSoundFileReader::~CSoundFileReader() { Close(); }

// The error text and format name stay readable after this; Open clears them.
void CSoundFileReader::Close() {
  if (m_File) sf_close(Handle(m_File));
  m_File = nullptr;
  m_Frames = 0;
  m_Channels = 0;
  m_Rate = 0;
}

bool CSoundFileReader::Open(const char* path) {
  Close();
  m_Error.clear();
  m_FormatName.clear();
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  // Only a regular file, opened without waiting: a FIFO would block for ever.
  FILE* opened = OpenRegularFile(path);
  if (!opened) {
    m_Error = std::strerror(errno);
    return false;
  }
  // fclose takes the stream's own descriptor with it, so libsndfile gets a duplicate that outlives
  // the stream.
  const int descriptor = dup(fileno(opened));
  std::fclose(opened);
  if (descriptor < 0) {
    m_Error = std::strerror(errno);
    return false;
  }
  struct stat status;
  // A failed fstat only leaves the size at 0; opening goes on.
  m_FileBytes = fstat(descriptor, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
  SNDFILE* file = sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE);  // closes the descriptor with the file
  if (!file) {
    m_Error = sf_strerror(nullptr);
    return false;
  }
  m_File = file;
  m_Frames = info.frames < 0 ? kUnknownFrames : static_cast<int64_t>(info.frames);
  m_Channels = info.channels;
  m_Rate = info.samplerate;
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  m_IsFloat = FloatCoding(subtype);
  m_FormatName = FormatPart(info.format & SF_FORMAT_TYPEMASK) + ", " +
                 FormatPart(subtype);
  // Float data is read as it is: the caller clips and dithers.
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
  return true;
}

int64_t CSoundFileReader::ReadInt(int32_t* data, int64_t frames) {
  if (!m_File) return -1;
  sf_count_t got = sf_readf_int(Handle(m_File), data, frames);
  // Zero frames can mean the end or an error, and sf_error tells them apart. Frames decoded before
  // an error come back as a short count, not as -1.
  if (got == 0 && sf_error(Handle(m_File)) != SF_ERR_NO_ERROR) {
    m_Error = sf_strerror(Handle(m_File));
    return -1;
  }
  return got;
}

int64_t CSoundFileReader::ReadFloat(float* data, int64_t frames) {
  if (!m_File) return -1;
  sf_count_t got = sf_readf_float(Handle(m_File), data, frames);
  if (got == 0 && sf_error(Handle(m_File)) != SF_ERR_NO_ERROR) {
    m_Error = sf_strerror(Handle(m_File));
    return -1;
  }
  return got;
}

bool CSoundFileReader::FirstLoop(uint32_t* start, uint32_t* end, int* unityNote) {
  if (!m_File) return false;
  SF_INSTRUMENT instrument;
  std::memset(&instrument, 0, sizeof instrument);
  if (sf_command(Handle(m_File), SFC_GET_INSTRUMENT, &instrument, sizeof instrument) != SF_TRUE) return false;
  // The outputs are written only past this check, so on false they keep the caller's values.
  if (instrument.loop_count < 1 || instrument.loops[0].mode == SF_LOOP_NONE) return false;
  *start = instrument.loops[0].start;
  *end = instrument.loops[0].end;
  *unityNote = instrument.basenote;
  return true;
}
