/*
 * Walks the chunks of a RIFF WAVE source and decodes its format and sampler chunks into plain
 * structs. Both source classes offer the same all-or-nothing Read, so the parsers work alike on an
 * open file and on an image in memory. The only state of a walk is the caller's position, which
 * NextWavChunk advances and FindWavChunk passes on. ReadWavFormat takes a chunk already found,
 * while PeekWavFormat and ReadWavLoopInfo search for theirs from WAV_FIRST_CHUNK.
 */
#include "instruments/WavFile.h"

#include <cstring>

#include "platform/BinaryFile.h"

namespace {

constexpr size_t CHUNK_HEADER_SIZE = 8;
constexpr size_t FORMAT_BASE_SIZE = 16;
// cbSize, samples per block and the coefficient count follow the base fields.
constexpr size_t ADPCM_COUNT_END = 22;
// 22 + 7 * 4 = 50 bytes, which is also the most ReadWavFormat takes from a chunk.
constexpr size_t ADPCM_FORMAT_SIZE = ADPCM_COUNT_END + MS_ADPCM_COEF_COUNT * 4;
constexpr size_t SMPL_HEADER_SIZE = 36;
constexpr size_t SMPL_LOOP_SIZE = 24;
constexpr int MAX_MIDI_NOTE = 127;

// The cast keeps the bits and takes the top one as the sign: 0xFF00 becomes -256.
int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }

}  // namespace

// Measures the size once. If seeking or telling fails it stays 0, and Read then refuses every
// request for a byte or more.
CWavFileSource::CWavFileSource(FILE* file) : m_File(file) {
  if (fseeko(m_File, 0, SEEK_END) == 0) {
    off_t end = ftello(m_File);
    if (end > 0) m_Size = static_cast<uint64_t>(end);
  }
}

bool CWavFileSource::Read(uint64_t offset, void* data, size_t size) {
  // Subtracting instead of adding offset and size keeps a huge offset from wrapping round; the
  // first test keeps the subtraction from going below 0. With 100 bytes held, 8 bytes at offset 96
  // are refused, as 8 > 4.
  if (offset > m_Size || size > m_Size - offset) return false;
  if (fseeko(m_File, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return fread(data, 1, size, m_File) == size;
}

bool CWavMemorySource::Read(uint64_t offset, void* data, size_t size) {
  if (offset > m_Size || size > m_Size - offset) return false;
  memcpy(data, m_Data + offset, size);
  return true;
}

bool WavChunk::Is(const char* name) const { return memcmp(id, name, 4) == 0; }

bool NextWavChunk(CWavSource& source, uint64_t* pos, WavChunk* chunk) {
  uint8_t header[CHUNK_HEADER_SIZE];
  if (!source.Read(*pos, header, sizeof header)) return false;
  memcpy(chunk->id, header, 4);
  chunk->declared = GetU32(header + 4);
  chunk->body = *pos + CHUNK_HEADER_SIZE;
  // Cannot wrap, since the header was just read and so body is at most Size(). A chunk at 100 in a
  // 150-byte source that declares 1000 has body 108 and size 42; *pos becomes 1108, where the next
  // header read fails and ends the walk.
  uint64_t held = source.Size() - chunk->body;
  chunk->size = chunk->declared < held ? chunk->declared : held;
  // RIFF pads odd chunks to an even length.
  *pos = chunk->body + chunk->declared + (chunk->declared & 1);
  return true;
}

bool FindWavChunk(CWavSource& source, uint64_t* pos, const char* name, WavChunk* chunk) {
  // Every step moves at least one header forward, so this ends at the end
  // of the source whatever the sizes say.
  while (NextWavChunk(source, pos, chunk))
    if (chunk->Is(name)) return true;
  return false;
}

static bool ReadAdpcmExtension(const uint8_t* body, size_t size, WavFormat* format) {
  // The extension size stated at offset 16 is not consulted; the bytes really held decide.
  if (size < ADPCM_COUNT_END) return false;
  format->samplesPerBlock = GetU16(body + 18);
  format->coefCount = GetU16(body + 20);
  // The count is checked before any pair is read.
  if (format->coefCount != MS_ADPCM_COEF_COUNT || size < ADPCM_FORMAT_SIZE) return false;
  // Pair i starts at 22 + 4 * i, so the last one fills bytes 46 to 49.
  for (int i = 0; i < MS_ADPCM_COEF_COUNT; ++i) {
    format->coef[i][0] = GetI16(body + ADPCM_COUNT_END + 4 * i);
    format->coef[i][1] = GetI16(body + ADPCM_COUNT_END + 4 * i + 2);
  }
  return true;
}

bool ReadWavFormat(CWavSource& source, const WavChunk& chunk, WavFormat* format) {
  uint8_t body[ADPCM_FORMAT_SIZE] = {};
  size_t size = chunk.size < sizeof body ? static_cast<size_t>(chunk.size) : sizeof body;
  // Up to here a failure leaves *format untouched; a refusal further down leaves it filled with
  // the values refused.
  if (size < FORMAT_BASE_SIZE || !source.Read(chunk.body, body, size)) return false;
  *format = WavFormat();
  format->formatTag = GetU16(body);
  format->channels = GetU16(body + 2);
  format->sampleRate = GetU32(body + 4);
  format->bytesPerSecond = GetU32(body + 8);
  format->blockAlign = GetU16(body + 12);
  format->bitsPerSample = GetU16(body + 14);
  // Mono or stereo only: the mix-down averages pairs of samples, which would
  // blend the frames of a file with more channels into noise.
  if (format->channels == 0 || format->channels > WAV_MAX_CHANNELS || format->blockAlign == 0) return false;
  if (format->sampleRate < WAV_MIN_RATE || format->sampleRate > WAV_MAX_RATE) return false;
  switch (format->bitsPerSample) {
    case 8:
    case 16:
      // The tag is not looked at for these depths, so true does not by itself mean PCM.
      return true;
    case 4:
      return format->formatTag == WAVE_FORMAT_MS_ADPCM && ReadAdpcmExtension(body, size, format);
    default:
      return false;
  }
}

// Needs only the 16 base bytes. bytesPerSecond and blockAlign are not filled in and stay 0.
bool PeekWavFormat(CWavSource& source, WavFormat* format) {
  uint64_t pos = WAV_FIRST_CHUNK;
  WavChunk chunk;
  uint8_t body[FORMAT_BASE_SIZE];
  if (!FindWavChunk(source, &pos, "fmt ", &chunk) || chunk.size < sizeof body) return false;
  if (!source.Read(chunk.body, body, sizeof body)) return false;
  *format = WavFormat();
  format->formatTag = GetU16(body);
  format->channels = GetU16(body + 2);
  format->sampleRate = GetU32(body + 4);
  format->bitsPerSample = GetU16(body + 14);
  return true;
}

bool IsOwnWavCoding(const WavFormat& format) {
  if (format.formatTag == WAVE_FORMAT_MS_ADPCM) return true;
  if (format.formatTag != WAVE_FORMAT_PCM) return false;
  switch (format.bitsPerSample) {
    case 8:
    case 16:
      return format.channels <= WAV_MAX_CHANNELS;
    case 24:
    case 32:
      return false;
    default:
      return true;  // no such PCM: the own reader refuses it
  }
}

const char* WavFormatTagName(uint16_t tag) {
  struct Name {
    uint16_t tag;
    const char* name;
  };
  static const Name kNames[] = {
      {0x0001, "PCM"},          {0x0002, "MS ADPCM"},     {0x0003, "IEEE float"},
      {0x0006, "A-law"},        {0x0007, "mu-law"},       {0x0011, "IMA ADPCM"},
      {0x0022, "TrueSpeech"},   {0x0031, "GSM 6.10"},     {0x0040, "G.721 ADPCM"},
      {0x0050, "MPEG"},         {0x0055, "MPEG Layer 3"}, {0x0092, "Dolby AC3 S/PDIF"},
      {0x0160, "Windows Media Audio"}, {0x0161, "Windows Media Audio"}, {0x0162, "Windows Media Audio Pro"},
      {0x00FF, "AAC"},          {0x1610, "AAC"},          {0x2000, "Dolby AC3"},
      {0x2001, "DTS"},          {0xF1AC, "FLAC"},         {WAVE_FORMAT_EXTENSIBLE, "extensible"},
  };
  for (const Name& n : kNames)
    if (n.tag == tag) return n.name;
  return "unknown";
}

bool ReadWavLoopInfo(CWavSource& source, WavLoopInfo* info) {
  uint64_t pos = WAV_FIRST_CHUNK;
  WavChunk chunk;
  if (!FindWavChunk(source, &pos, "smpl", &chunk)) return false;
  uint8_t data[SMPL_HEADER_SIZE + SMPL_LOOP_SIZE];
  // The header and one loop record, 60 bytes, must be present before the loop count is looked at.
  if (chunk.size < sizeof data || !source.Read(chunk.body, data, sizeof data)) return false;
  uint32_t unityNote = GetU32(data + 12);
  uint32_t loops = GetU32(data + 28);
  const uint8_t* loop = data + SMPL_HEADER_SIZE;
  uint32_t start = GetU32(loop + 8);
  uint32_t lastSample = GetU32(loop + 12);
  if (loops == 0 || unityNote > MAX_MIDI_NOTE) return false;
  // UINT32_MAX is refused because the + 1 below would wrap to 0. A start of 100 and a last sample
  // of 199 give 100 to 200, and equal values give a loop of one sample.
  if (lastSample < start || lastSample == UINT32_MAX) return false;
  info->start = start;
  info->end = lastSample + 1;
  info->unityNote = static_cast<int>(unityNote);
  return true;
}
