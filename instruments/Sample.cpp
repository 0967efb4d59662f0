/*
 * Fills, converts, generates and stores the sound data of a CSample. Each loader first empties the
 * sample, reads into a new block and passes it to Adopt only when the whole read has worked, so a
 * failed load leaves the sample empty. WAV codings the program knows go through the chunk
 * functions and LoadWavData; other sound files go through CSoundFileImport. To16Bit has to run
 * before ToMono, which refuses 8-bit data. Save and LoadRecord mirror each other field by field,
 * so a change to one needs the same change in the other.
 */
#include "instruments/Sample.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "audio/Settings.h"
#include "instruments/Instrument.h"
#include "instruments/MsAdpcmDecoder.h"
#include "instruments/SoundFileImport.h"
#include "instruments/WavFile.h"
#include "platform/BinaryFile.h"
#include "platform/FileKind.h"
#include "platform/Resources.h"
#include "platform/SoundFileReader.h"

namespace {

// Unsigned bytes become signed 16-bit as (byte - 128) * 256: 0 gives -32768, 128 gives 0 and 255
// gives 32512.
constexpr int BYTE_CENTRE = 128;
constexpr int BYTE_TO_16_BIT = 256;
constexpr int FULL_SCALE = 32767;
// One basic cycle lasts 1/55.125 s: 800 samples at 44100 Hz, 400 below.
constexpr unsigned WAVE_TABLE_44K = 800;
constexpr unsigned WAVE_TABLE_22K = 400;
constexpr int RATE_44K = 44100;
constexpr int DEFAULT_RATE = 44100;
constexpr int DEFAULT_ROOT = 440;
constexpr size_t SAVE_CHUNK = 2048;  // samples converted per write
constexpr bool LITTLE_ENDIAN_HOST = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// A block of 16-bit samples (new[] is at least 4-byte aligned); null when
// the count does not fit a sample or memory runs out.
int16_t* NewBlock(uint64_t samples) {
  if (samples == 0 || samples > UINT32_MAX) return nullptr;
  return new (std::nothrow) int16_t[static_cast<size_t>(samples)];
}

// Turns little-endian bytes into native samples, in place.
void FromLittleEndian(int16_t* data, size_t count) {
  if (LITTLE_ENDIAN_HOST) return;
  auto* bytes = reinterpret_cast<uint8_t*>(data);
  // Both bytes of an element are read before that element is written, which is what allows the
  // work in place.
  for (size_t i = 0; i < count; ++i) data[i] = static_cast<int16_t>(GetU16(bytes + 2 * i));
}

// The position is passed by value, so the caller's copy stays put. The search starts there, so a
// "data" chunk standing before it is not found, and an empty one counts as a failure.
bool ReadDataChunk(CWavSource& source, WavChunk* data, uint64_t pos) {
  return FindWavChunk(source, &pos, "data", data) && data->size > 0;
}

std::string WavCodingName(const WavFormat& format) {
  char name[96];
  snprintf(name, sizeof name, "WAV format 0x%04X (%s), %u bits, %u channels", format.formatTag,
           WavFormatTagName(format.formatTag), format.bitsPerSample, format.channels);
  return name;
}

// What the first bytes of a file that is not a WAV file say it is.
std::string ContainerName(CWavSource& source) {
  // Twelve bytes reach the form type at offset 8, which tells AIFF from AIFF-C; both begin with
  // "FORM".
  uint8_t head[12] = {};
  if (!source.Read(0, head, sizeof head)) return "a file too short for any sound format";
  auto starts = [&head](const char* magic, size_t at = 0) { return std::memcmp(head + at, magic, std::strlen(magic)) == 0; };
  if (starts("FORM") && starts("AIFC", 8)) return "AIFF-C";
  if (starts("FORM") && starts("AIFF", 8)) return "AIFF";
  if (starts("RIFF") || starts("RIFX") || starts("RF64")) return "WAV";
  if (starts("fLaC")) return "FLAC";
  if (starts("OggS")) return "Ogg";
  // An MPEG stream without an ID3 tag starts with eleven set bits: 0xFF, then a byte whose top
  // three bits are set, as in 0xFB.
  if (starts("ID3") || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)) return "MPEG audio";
  return "an unknown format";
}

}  // namespace

CSample::~CSample() { Clear(); }

// The rate, root frequency and loop settings survive, so a loader that needs new values must set
// them itself.
void CSample::Clear() {
  if (m_OwnsData) delete[] m_Data;
  m_Data = nullptr;
  m_Length = 0;
  m_OwnsData = false;
  m_Is8Bit = false;
  m_IsStereo = false;
}

// The old block is freed here, so `data` must not be the current m_Data, and a conversion must
// finish reading its source before this call. The width and stereo flags are reset as well;
// callers set them afterwards.
void CSample::Adopt(int16_t* data, unsigned length) {
  Clear();
  m_Data = data;
  m_Length = length;
  m_OwnsData = true;
}

// The pointer and m_OwnsData travel together, so each block is still released once, by the sample
// that now holds it.
void CSample::Swap(CSample& other) {
  std::swap(m_Data, other.m_Data);
  std::swap(m_Is8Bit, other.m_Is8Bit);
  std::swap(m_Rate, other.m_Rate);
  std::swap(m_Length, other.m_Length);
  std::swap(m_LoopMode, other.m_LoopMode);
  std::swap(m_IsStereo, other.m_IsStereo);
  std::swap(m_LoopEnd, other.m_LoopEnd);
  std::swap(m_LoopStart, other.m_LoopStart);
  std::swap(m_RootFreq, other.m_RootFreq);
  std::swap(m_OwnsData, other.m_OwnsData);
}

// The sample must already be cleared: the in-place branch overwrites m_Data without freeing it.
// Lengths count the samples of all channels together.
bool CSample::LoadWavData(CWavSource& source, const WavFormat& format, const WavChunk& chunk,
                          const uint8_t* inPlace) {
  uint64_t size = chunk.size;
  uint64_t length = 0;
  int16_t* block = nullptr;
  if (format.bitsPerSample == 4) {
    // ADPCM is always decoded into a block of our own.
    CMsAdpcmDecoder decoder;
    if (format.formatTag != WAVE_FORMAT_MS_ADPCM || !decoder.Setup(format)) return false;
    length = decoder.DecodedSamples(size);
    if (length == 0 || length > kMaxWavSamples) return false;
    // Only whole ADPCM blocks are read: with a blockAlign of 256, 1000 bytes give 768 and the last
    // 232 are ignored.
    uint64_t wholeBlocks = size - size % format.blockAlign;
    block = NewBlock(length);
    // When the output block is null this asks for zero bytes, and the check on `block` below then
    // ends the load.
    auto* coded = new (std::nothrow) uint8_t[block ? wholeBlocks : 0];
    bool ok = block && coded && source.Read(chunk.body, coded, wholeBlocks) &&
              decoder.Decode(coded, wholeBlocks, block);
    delete[] coded;
    if (!ok) {
      delete[] block;
      return false;
    }
  } else {
    // An odd last byte of 16-bit data is dropped: 1001 bytes give 500 samples and 1000 bytes to
    // read.
    length = format.bitsPerSample == 16 ? size / 2 : size;
    uint64_t bytes = format.bitsPerSample == 16 ? length * 2 : length;
    if (length == 0 || length > kMaxWavSamples) return false;
    if (inPlace) {
      // Casting away const works because the conversions write to new blocks and not through
      // m_Data. With m_OwnsData false, Clear leaves these bytes alone.
      m_Data = const_cast<int16_t*>(reinterpret_cast<const int16_t*>(inPlace));
      m_Length = static_cast<unsigned>(length);
      m_OwnsData = false;
    } else {
      // 8-bit samples are packed two to an element, rounded up: 5 bytes need 3 elements.
      block = NewBlock((bytes + 1) / 2);
      if (!block || !source.Read(chunk.body, block, static_cast<size_t>(bytes))) {
        delete[] block;
        return false;
      }
      if (format.bitsPerSample == 16) FromLittleEndian(block, static_cast<size_t>(length));
    }
  }
  if (block) Adopt(block, static_cast<unsigned>(length));
  // These come after Adopt, which would reset the first two.
  m_Is8Bit = format.bitsPerSample == 8;
  m_IsStereo = format.channels > 1;
  m_Rate = static_cast<int>(format.sampleRate);
  return true;
}

// `why` is written on success too, as an empty text. The second Clear drops whatever a failed read
// left behind.
bool CSample::LoadWavFile(const char* path, std::string* why) {
  Clear();
  std::string reason;
  bool ok = ReadSoundFile(path, &reason);
  if (!ok) Clear();
  if (why) *why = reason;
  return ok;
}

bool CSample::ReadSoundFile(const char* path, std::string* why) {
  // Only regular files: a FIFO or a device would block or never end.
  FILE* file = OpenRegularFile(path);
  if (!file) {
    *why = std::strerror(errno);
    return false;
  }
  CWavFileSource source(file);
  WavFormat stated;
  const bool isWav = PeekWavFormat(source, &stated);
  // A WAV file in one of the program's own codings is decided here: if it fails, it is not tried
  // again through the import.
  if (isWav && IsOwnWavCoding(stated)) {
    bool ok = LoadOwnWav(source);
    fclose(file);
    if (!ok) *why = std::string("WAV, ") + WavFormatTagName(stated.formatTag) + ": damaged or not playable";
    return ok;
  }
  // Taken before fclose, since naming the container reads from the file.
  const std::string container = isWav ? WavCodingName(stated) : ContainerName(source);
  fclose(file);
  CSoundFileImport import;
  if (!import.Read(path, kMaxWavSamples)) {
    // libsndfile names the formats it opens; for the others, what the file says it is.
    *why = import.Opened() ? import.Why() : container + ": " + import.Why();
    return false;
  }
  unsigned length = import.Length();
  bool stereo = import.IsStereo();
  m_Rate = import.Rate();
  Adopt(import.Release(), length);
  // Set after Adopt, which resets the flag; m_Rate can be set earlier because Adopt does not touch
  // it.
  m_IsStereo = stereo;
  return true;
}

// Other chunks may stand before "fmt ", but "data" must follow it. The null last argument forces a
// copy, as file data has no bytes in memory to point at.
bool CSample::LoadOwnWav(CWavSource& source) {
  uint64_t pos = WAV_FIRST_CHUNK;
  WavChunk chunk, data;
  WavFormat format;
  return FindWavChunk(source, &pos, "fmt ", &chunk) && ReadWavFormat(source, chunk, &format) &&
         ReadDataChunk(source, &data, pos) && LoadWavData(source, format, data, nullptr);
}

bool CSample::LoadWavImage(const uint8_t* image, size_t size, bool copy) {
  Clear();
  if (!image) return false;
  CWavMemorySource source(image, size);
  uint64_t pos = WAV_FIRST_CHUNK;
  WavChunk chunk, data;
  WavFormat format;
  // Stricter than LoadOwnWav: "fmt " must be the very first chunk.
  if (!NextWavChunk(source, &pos, &chunk) || !chunk.Is("fmt ")) return false;
  if (!ReadWavFormat(source, chunk, &format) || format.channels != 1) return false;
  if (!ReadDataChunk(source, &data, pos)) return false;
  // Samples are read through int16_t pointers, so in-place data must be
  // aligned and in the host's byte order.
  const uint8_t* at = source.At(data.body);
  bool usable = LITTLE_ENDIAN_HOST && reinterpret_cast<uintptr_t>(at) % alignof(int16_t) == 0;
  return LoadWavData(source, format, data, !copy && usable ? at : nullptr);
}

bool CSample::LoadWaveResource(const char* name) {
  Clear();
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource("WAVE", name, &data, &size)) return false;
  // Resources live for the whole run, so their data can be used in place.
  return LoadWavImage(data, size, false);
}

// False also means there was nothing to convert, with the data left as it was.
bool CSample::To16Bit() {
  if (!m_Is8Bit || !m_Data) return false;
  int16_t* block = NewBlock(m_Length);
  if (!block) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(m_Data);
  for (unsigned i = 0; i < m_Length; ++i) block[i] = static_cast<int16_t>((bytes[i] - BYTE_CENTRE) * BYTE_TO_16_BIT);
  // Adopt clears the stereo flag, so it is carried across by hand.
  bool stereo = m_IsStereo;
  Adopt(block, m_Length);
  m_IsStereo = stereo;
  return true;
}

// An odd last sample has no partner and is dropped: 5 samples give 2 frames. Each pair is added as
// int, so the sum cannot overflow: 3 and -6 give -3 >> 1 = -2.
bool CSample::ToMono() {
  if (!m_IsStereo || m_Is8Bit || !m_Data) return false;
  unsigned frames = m_Length / 2;
  // A single stereo sample makes zero frames, for which NewBlock would return null and look like a
  // lack of memory. One element is requested instead, and Clear releases it below.
  int16_t* block = NewBlock(std::max(frames, 1u));
  if (!block) return false;
  // Arithmetic shift: the mean rounds towards minus infinity.
  for (unsigned i = 0; i < frames; ++i) block[i] = static_cast<int16_t>((m_Data[2 * i] + m_Data[2 * i + 1]) >> 1);
  Adopt(block, frames);
  if (frames == 0) Clear();
  return true;
}

// A count of 0 returns false and leaves the sample empty, since Clear has already run.
bool CSample::CreateSilent(unsigned count) {
  Clear();
  int16_t* block = NewBlock(count);
  if (!block) return false;
  std::fill(block, block + count, 0);
  Adopt(block, count);
  m_Rate = DEFAULT_RATE;
  m_RootFreq = DEFAULT_ROOT;
  m_LoopMode = LOOP_NONE;
  return true;
}

// An unknown type or a failed allocation leaves the present sample untouched, as nothing is
// replaced before Adopt.
bool CSample::GenerateWaveform(int type) {
  if (type < WAVEFORM_SINE || type > WAVEFORM_TRIANGLE) return false;
  int rate = g_Settings.m_SampleRate.load(std::memory_order_relaxed);
  const unsigned n = rate == RATE_44K ? WAVE_TABLE_44K : WAVE_TABLE_22K;
  int16_t* block = NewBlock(n);
  if (!block) return false;
  const double pi = 3.14159265358979323846;
  double w = type == WAVEFORM_SAW ? 1.0 : 0.0;
  double direction = 1.0;
  for (unsigned i = 0; i < n; ++i) {
    switch (type) {
      case WAVEFORM_SINE:
        // The phase stops one step short of a full turn, so repeating the table does not double
        // the first sample.
        block[i] = static_cast<int16_t>(FULL_SCALE * std::sin(2.0 * pi * i / n));
        break;
      case WAVEFORM_SQUARE:  // unipolar
        // With n = 800 the high part is i = 201 to 599, centred in the cycle; the rest is 0.
        block[i] = (i > n / 4 && i < n - n / 4) ? FULL_SCALE : 0;
        break;
      case WAVEFORM_SAW:  // falling from +32767 towards -32767
        block[i] = static_cast<int16_t>(FULL_SCALE * w);
        // With n = 800 the step is 0.0025, so the last sample is taken at w = -0.9975, about
        // -32685.
        w -= 2.0 / n;
        break;
      case WAVEFORM_TRIANGLE:
        block[i] = static_cast<int16_t>(FULL_SCALE * w);
        // Four units of travel per cycle: with n = 800, w rises from 0 to about 1 in 200 samples,
        // falls to about -1 in 400 and returns. The clamp below keeps an overshoot from exceeding
        // full scale when the direction turns.
        w += direction * 4.0 / n;
        if (w > 1.0 || w < -1.0) {
          w = w > 1.0 ? 1.0 : -1.0;
          direction = -direction;
        }
        break;
    }
  }
  Adopt(block, n);
  m_Rate = rate;
  m_RootFreq = DEFAULT_ROOT;
  m_LoopMode = LOOP_NONE;
  return true;
}

void CSample::SetRootNote(int note) { m_RootFreq = static_cast<int>(NoteFrequencyInt(note)); }

bool CSample::SetLoop(int mode, unsigned start, unsigned end) {
  if (mode < LOOP_NONE || mode > LOOP_RANGE) return false;
  if (start > m_Length || end > m_Length) return false;
  // The end is stored resolved, so a later change of length does not move it.
  unsigned last = end ? end : m_Length;
  // A range that ends at or before its start would freeze playback.
  if (mode == LOOP_RANGE && last <= start) return false;
  m_LoopMode = static_cast<uint8_t>(mode);
  m_LoopStart = start;
  m_LoopEnd = last;
  return true;
}

int CSample::SampleAt(int64_t i) const {
  // Needed before the clamp, whose upper bound would be -1 for an empty sample.
  if (!HasData()) return 0;
  i = std::clamp<int64_t>(i, 0, int64_t(m_Length) - 1);
  if (m_Is8Bit) return (reinterpret_cast<const uint8_t*>(m_Data)[i] - BYTE_CENTRE) * BYTE_TO_16_BIT;
  return m_Data[i];
}

// The outputs are written only on success. A WAV file without loop information fails here and is
// not passed on to libsndfile.
bool CSample::ReadLoopInfo(const char* path, unsigned* start, unsigned* end, int* unityNote) {
  FILE* file = OpenRegularFile(path);
  if (!file) return false;
  CWavFileSource source(file);
  WavLoopInfo info;
  WavFormat stated;
  const bool isWav = PeekWavFormat(source, &stated);
  bool ok = isWav && ReadWavLoopInfo(source, &info);
  fclose(file);
  // Other containers (AIFF markers) are read through libsndfile.
  if (!isWav) {
    CSoundFileReader reader;
    ok = reader.Open(path) && reader.FirstLoop(&info.start, &info.end, &info.unityNote) &&
         info.end > info.start && info.unityNote >= 0 && info.unityNote <= 127;
  }
  if (!ok) return false;
  *start = info.start;
  *end = info.end;
  *unityNote = info.unityNote;
  return true;
}

SampleRecordResult CSample::LoadRecord(FILE* file) {
  Clear();
  int32_t length = 0;
  if (!ReadI32(file, &length)) return SampleRecordResult::Failed;
  if (length == 0) return SampleRecordResult::Empty;
  // The count comes from the file: it must fit in what the file still holds.
  if (length < 0 || uint64_t(length) > BytesLeft(file) / 2) return SampleRecordResult::Failed;
  int16_t* block = NewBlock(uint64_t(length));
  int32_t root = 0, rate = 0, start = 0, end = 0;
  uint8_t mode = 0;
  // The order of reads is the record's layout, and the chain stops at the first failure, so a null
  // block is never read into.
  bool ok = block && ReadBytes(file, block, size_t(length) * 2) && ReadI32(file, &root) &&
            ReadI32(file, &rate) && ReadU8(file, &mode) && ReadI32(file, &start) && ReadI32(file, &end);
  // Everything is checked before any field is assigned. An end equal to the length is valid
  // because it is exclusive.
  ok = ok && root > 0 && rate >= int32_t(WAV_MIN_RATE) && rate <= int32_t(WAV_MAX_RATE) && mode <= LOOP_RANGE &&
       start >= 0 && start <= end && end <= length;
  if (!ok) {
    delete[] block;
    return SampleRecordResult::Failed;
  }
  FromLittleEndian(block, size_t(length));
  Adopt(block, unsigned(length));
  m_RootFreq = root;
  m_Rate = rate;
  m_LoopMode = mode;
  m_LoopStart = unsigned(start);
  m_LoopEnd = unsigned(end);
  return SampleRecordResult::Loaded;
}

// An empty sample is just a zero count, which LoadRecord reports as Empty. The record has no field
// for width or channels; SampleAt widens 8-bit data on the way out.
bool CSample::Save(FILE* file) const {
  if (!HasData()) return WriteI32(file, 0);
  if (m_Length > INT32_MAX) return false;
  if (!WriteI32(file, int32_t(m_Length))) return false;
  uint8_t bytes[SAVE_CHUNK * 2];
  for (unsigned i = 0; i < m_Length; i += SAVE_CHUNK) {
    unsigned count = std::min<unsigned>(SAVE_CHUNK, m_Length - i);
    for (unsigned j = 0; j < count; ++j) {
      // The unsigned cast keeps the two's complement bits, so -2 becomes 0xFFFE and is written as
      // FE, FF on any host.
      auto value = static_cast<uint16_t>(SampleAt(i + j));
      bytes[2 * j] = uint8_t(value & 0xFF);
      bytes[2 * j + 1] = uint8_t(value >> 8);
    }
    if (!WriteBytes(file, bytes, size_t(count) * 2)) return false;
  }
  // Loop points may be left over from a longer sample: store them within
  // this one so that the record always reads back.
  unsigned end = std::min(m_LoopEnd, m_Length);
  // Limited by the new end, since LoadRecord refuses a start beyond it: a loop of 1500 to 2000 in
  // a sample of 1000 is stored as 1000 to 1000.
  unsigned start = std::min(m_LoopStart, end);
  return WriteI32(file, m_RootFreq) && WriteI32(file, m_Rate) && WriteU8(file, m_LoopMode) &&
         WriteI32(file, int32_t(start)) && WriteI32(file, int32_t(end));
}
