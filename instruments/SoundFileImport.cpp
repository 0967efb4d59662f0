/*
 * Decodes a sound file block by block into one growing array of 16-bit samples, mono or
 * interleaved stereo. Read checks the channel count and rate, reserves room from the claimed
 * length, then converts each block behind the samples already held. Failures go through Fail,
 * which frees the array and stores the reason, so a failed read leaves no samples. After a success
 * the object owns the array until Release hands it over or the destructor frees it.
 */
#include "instruments/SoundFileImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "instruments/WavFile.h"
#include "platform/SoundFileReader.h"

namespace {

constexpr int64_t kBlockFrames = 4096;
// A claimed length reserves at most this many samples per byte of the file
// (far more than any codec packs); a longer sound grows the block as it decodes.
constexpr uint64_t kReserveSamplesPerByte = 8;
constexpr uint64_t kReserveFloor = 65536;
constexpr double kFloatScale = 32768.0;        // float full scale in 16-bit steps
constexpr double kIntScale = 1.0 / 65536.0;    // 32-bit integer to 16-bit steps
constexpr uint32_t kDitherSeed = 0x9E3779B9u;  // every load dithers alike

// Triangular noise of +-1 step: the difference of two uniform values.
class CTpdfDither {
public:
  double Next() { return Uniform() - Uniform(); }

private:
  double Uniform() {
    // A xorshift step: a nonzero state never becomes zero, so the nonzero seed keeps the noise
    // running.
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    // The top 24 bits divided by 2^24 give a value from 0 up to, but not including, 1.
    return static_cast<double>(m_State >> 8) * (1.0 / 16777216.0);
  }
  uint32_t m_State = kDitherSeed;
};

int16_t Clamp16(double value) {
  // The negated test also catches NaN, which fails every comparison: -40000 gives -32768, while
  // NaN is not below 0 and gives 0.
  if (!(value > -32768.0)) return value < 0 ? -32768 : 0;  // NaN becomes silence
  if (value > 32767.0) return 32767;
  return static_cast<int16_t>(value);
}

// Nearest 16-bit step of a full-scale 32-bit integer, ties up.
int16_t Round32(int32_t value) {
  // Widening first keeps the added half step from overflowing. 0x7FFFFFFF rounds to 32768, which
  // the next line holds to 32767; -0x8000, half a step below zero, rounds up to 0.
  int64_t rounded = (static_cast<int64_t>(value) + 0x8000) >> 16;
  return static_cast<int16_t>(std::min<int64_t>(rounded, 32767));
}

int16_t RoundSteps(double steps) { return Clamp16(std::floor(steps + 0.5)); }

// Left and right weights of each input channel for the mix-down of `channels`.
struct Downmix {
  double left[CSoundFileImport::kMaxChannels] = {};
  double right[CSoundFileImport::kMaxChannels] = {};
};

Downmix MakeDownmix(int channels) {
  constexpr double kSide = 0.70710678118654752;
  Downmix mix;
  mix.left[0] = 1.0;
  mix.right[1] = 1.0;
  auto both = [&mix](int channel, double weight) {
    mix.left[channel] = weight;
    mix.right[channel] = weight;
  };
  auto pair = [&mix](int channel, double weight) {
    mix.left[channel] = weight;
    mix.right[channel + 1] = weight;
  };
  switch (channels) {
    case 3:
      both(2, kSide);
      break;
    case 4:
      pair(2, kSide);
      break;
    case 5:
      both(2, kSide);
      pair(3, kSide);
      break;
    case 6:
      both(2, kSide);
      pair(4, kSide);
      break;
    case 7:
      both(2, kSide);
      both(4, 0.5);
      pair(5, kSide);
      break;
    case 8:
      both(2, kSide);
      pair(4, kSide);
      pair(6, kSide);
      break;
  }
  // The layouts are symmetric, so the left sum also scales the right side. For five channels it is
  // 1 + 0.707 + 0.707 = 2.414, giving weights 0.414, 0.293 and 0.293, which add up to 1.
  double sum = 0.0;
  for (int c = 0; c < channels; ++c) sum += mix.left[c];
  for (int c = 0; c < channels; ++c) {
    mix.left[c] /= sum;
    mix.right[c] /= sum;
  }
  return mix;
}

}  // namespace

CSoundFileImport::~CSoundFileImport() { delete[] m_Data; }

int16_t* CSoundFileImport::Release() {
  int16_t* data = m_Data;
  m_Data = nullptr;
  m_Capacity = 0;
  m_Length = 0;
  return data;
}

bool CSoundFileImport::Fail(const std::string& why) {
  delete[] m_Data;
  m_Data = nullptr;
  m_Capacity = 0;
  m_Length = 0;
  m_Why = why;
  return false;
}

bool CSoundFileImport::Reserve(uint64_t more, uint64_t maxSamples) {
  const uint64_t needed = m_Length + more;
  if (needed > maxSamples) return false;
  if (needed <= m_Capacity) return true;
  // At least doubling keeps the number of copies small while a sound of unknown length decodes;
  // the limit still caps the last step.
  const uint64_t grown = std::min(std::max(needed, m_Capacity * 2), maxSamples);
  auto* block = new (std::nothrow) int16_t[static_cast<size_t>(grown)];
  // The old block is still in place here, so a failed allocation loses nothing by itself.
  if (!block) return false;
  if (m_Length) std::memcpy(block, m_Data, size_t(m_Length) * sizeof(int16_t));
  delete[] m_Data;
  m_Data = block;
  m_Capacity = grown;
  return true;
}

bool CSoundFileImport::Read(const char* path, uint64_t maxSamples) {
  // Drops the result of an earlier Read, so the object can be used again.
  Fail("");
  // m_Length is an unsigned int, so the limit must fit in 32 bits or the count could wrap.
  maxSamples = std::min<uint64_t>(maxSamples, UINT32_MAX);
  CSoundFileReader reader;
  m_Opened = reader.Open(path);
  if (!m_Opened) return Fail(reader.Error());
  const std::string& format = reader.FormatName();
  const int channels = reader.Channels();
  if (channels < 1 || channels > kMaxChannels)
    return Fail(format + ": " + std::to_string(channels) + " channels (at most 8 are mixed down to stereo)");
  if (reader.Rate() < int(WAV_MIN_RATE) || reader.Rate() > int(WAV_MAX_RATE))
    return Fail(format + ": a rate of " + std::to_string(reader.Rate()) + " Hz");
  const int out = channels == 1 ? 1 : 2;
  const char* tooLong = ": longer than the sample limit";
  if (reader.Frames() != CSoundFileReader::kUnknownFrames) {
    const uint64_t claimed = uint64_t(reader.Frames()) * uint64_t(out);
    // The frame count is also tested by itself: a negative one turns huge in the cast, and
    // doubling it could wrap to a small number.
    if (uint64_t(reader.Frames()) > maxSamples || claimed > maxSamples) return Fail(format + tooLong);
    // A 1000-byte file reserves at most 8 * 1000 + 65536 = 73536 samples up front, whatever its
    // header claims.
    const uint64_t bound = reader.FileBytes() * kReserveSamplesPerByte + kReserveFloor;
    if (claimed > 0 && !Reserve(std::min(claimed, bound), maxSamples)) return Fail(format + ": out of memory");
  }
  const bool isFloat = reader.IsFloat();
  const Downmix mix = MakeDownmix(channels);
  CTpdfDither dither;
  std::vector<int32_t> ints(isFloat ? 0 : size_t(kBlockFrames * channels));
  std::vector<float> floats(isFloat ? size_t(kBlockFrames * channels) : 0);
  for (;;) {
    const int64_t got = isFloat ? reader.ReadFloat(floats.data(), kBlockFrames) : reader.ReadInt(ints.data(), kBlockFrames);
    if (got < 0) return Fail(format + ": " + reader.Error());
    if (got == 0) break;
    if (!Reserve(uint64_t(got) * out, maxSamples)) return Fail(format + tooLong);
    // Taken only after Reserve, which may have moved the samples to a new block.
    int16_t* to = m_Data + m_Length;
    const size_t values = size_t(got) * channels;
    if (channels <= 2) {
      if (isFloat) {
        for (size_t i = 0; i < values; ++i) to[i] = RoundSteps(floats[i] * kFloatScale + dither.Next());
      } else {
        for (size_t i = 0; i < values; ++i) to[i] = Round32(ints[i]);
      }
    } else {
      for (int64_t f = 0; f < got; ++f) {
        double left = 0.0, right = 0.0;
        for (int c = 0; c < channels; ++c) {
          const size_t i = size_t(f) * channels + c;
          // Integers keep their fraction here instead of going through Round32, so the mix is
          // rounded once, at the end, and not once per channel.
          const double steps = isFloat ? floats[i] * kFloatScale : ints[i] * kIntScale;
          left += mix.left[c] * steps;
          right += mix.right[c] * steps;
        }
        // Noise is added once per output sample, after the mix. Left draws before right, and this
        // fixed order is part of what makes loads repeatable.
        to[2 * f] = RoundSteps(isFloat ? left + dither.Next() : left);
        to[2 * f + 1] = RoundSteps(isFloat ? right + dither.Next() : right);
      }
    }
    // Counts samples, not frames: 4096 stereo frames add 8192.
    m_Length += unsigned(got * out);
  }
  if (m_Length == 0) return Fail(format + ": no samples");
  m_Stereo = out == 2;
  m_Rate = reader.Rate();
  return true;
}
