/*
 * Decodes MS ADPCM blocks into interleaved 16-bit samples. Setup checks the format and must
 * succeed before decoding. Decode walks the whole blocks; DecodeBlock loads each channel's
 * predictor and step from the block header, and DecodeNibble advances that state one code at a
 * time. No state passes from block to block.
 */
#include "instruments/MsAdpcmDecoder.h"

#include <algorithm>

#include "platform/BinaryFile.h"

namespace {

// Step adaptation per code, in 1/256 units.
constexpr int32_t ADAPTATION[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                    768, 614, 512, 409, 307, 230, 230, 230};
// Without a floor the step could shrink to 0, where multiplying can never raise it again.
constexpr int32_t MIN_DELTA = 16;
// Far above any step a real encoder reaches; keeps hostile data from
// overflowing the step without changing what real files decode to.
constexpr int32_t MAX_DELTA = 0x7FFFFF;
constexpr unsigned HEADER_BYTES_PER_CHANNEL = 7;
constexpr unsigned HEADER_SAMPLES = 2;
constexpr int MAX_CHANNELS = 2;

int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }

}  // namespace

bool CMsAdpcmDecoder::Setup(const WavFormat& format) {
  if (format.channels < 1 || format.channels > MAX_CHANNELS) return false;
  if (format.coefCount != MS_ADPCM_COEF_COUNT) return false;
  unsigned headerBytes = HEADER_BYTES_PER_CHANNEL * format.channels;
  // This must precede the subtractions below, which are unsigned and would wrap.
  if (format.blockAlign < headerBytes || format.samplesPerBlock < HEADER_SAMPLES) return false;
  uint64_t codes = uint64_t(format.samplesPerBlock - HEADER_SAMPLES) * format.channels;
  // A byte holds two codes. A stereo block of 1024 bytes has 1010 left after the header, so 2020
  // codes, or at most 1012 samples per channel with the two from the header.
  if (codes > uint64_t(format.blockAlign - headerBytes) * 2) return false;
  m_Channels = format.channels;
  m_BlockAlign = format.blockAlign;
  m_SamplesPerBlock = format.samplesPerBlock;
  std::copy(&format.coef[0][0], &format.coef[0][0] + 2 * MS_ADPCM_COEF_COUNT, &m_Coef[0][0]);
  return true;
}

uint64_t CMsAdpcmDecoder::DecodedSamples(uint64_t dataSize) const {
  if (m_BlockAlign == 0) return 0;
  // The division comes first, so a partial block at the end counts for nothing. The result covers
  // all channels and is the room Decode needs in its output.
  return dataSize / m_BlockAlign * m_SamplesPerBlock * m_Channels;
}

bool CMsAdpcmDecoder::Decode(const uint8_t* data, uint64_t dataSize, int16_t* out) const {
  uint64_t blocks = m_BlockAlign ? dataSize / m_BlockAlign : 0;
  for (uint64_t b = 0; b < blocks; ++b) {
    // Blocks decoded before a failure remain in the output.
    if (!DecodeBlock(data + b * m_BlockAlign, out)) return false;
    out += uint64_t(m_SamplesPerBlock) * m_Channels;
  }
  return true;
}

int16_t CMsAdpcmDecoder::DecodeNibble(ChannelState& state, int code) {
  int64_t predicted = (int64_t(state.sample1) * state.coef1 + int64_t(state.sample2) * state.coef2) >> 8;
  // Codes 8 to 15 stand for -8 to -1.
  int signedCode = code >= 8 ? code - 16 : code;
  int64_t sample = std::clamp<int64_t>(predicted + int64_t(signedCode) * state.delta, INT16_MIN, INT16_MAX);
  state.sample2 = state.sample1;
  state.sample1 = static_cast<int32_t>(sample);
  // The table is indexed by the unsigned code, and the new step applies from the next code on. At
  // step 100, code 7 adds 700 and raises the step to 239; code 15 subtracts 100 and lowers it to
  // 89.
  int32_t delta = static_cast<int32_t>((int64_t(ADAPTATION[code]) * state.delta) >> 8);
  state.delta = std::clamp(delta, MIN_DELTA, MAX_DELTA);
  return static_cast<int16_t>(sample);
}

bool CMsAdpcmDecoder::DecodeBlock(const uint8_t* block, int16_t* out) const {
  ChannelState state[MAX_CHANNELS];
  const int n = m_Channels;
  // Header fields are grouped by kind: all predictors, all deltas, then the
  // newer and the older sample of every channel.
  for (int c = 0; c < n; ++c) {
    unsigned predictor = block[c];
    // The predictor comes from the data and indexes m_Coef, so it is checked first.
    if (predictor >= MS_ADPCM_COEF_COUNT) return false;
    state[c].coef1 = m_Coef[predictor][0];
    state[c].coef2 = m_Coef[predictor][1];
    // For stereo the deltas start at byte 2, the newer samples at 6 and the older ones at 10.
    state[c].delta = GetI16(block + n + 2 * c);
    state[c].sample1 = GetI16(block + 3 * n + 2 * c);
    state[c].sample2 = GetI16(block + 5 * n + 2 * c);
  }
  // The older header sample plays first.
  for (int c = 0; c < n; ++c) {
    out[c] = static_cast<int16_t>(state[c].sample2);
    out[n + c] = static_cast<int16_t>(state[c].sample1);
  }
  const uint8_t* codes = block + HEADER_BYTES_PER_CHANNEL * n;
  unsigned count = (m_SamplesPerBlock - HEADER_SAMPLES) * n;
  int16_t* o = out + HEADER_SAMPLES * n;
  for (unsigned i = 0; i < count; ++i) {
    uint8_t byte = codes[i >> 1];
    // The high half of a byte comes first. In stereo it belongs to channel 0 and the low half to
    // channel 1.
    int code = (i & 1) ? (byte & 0x0F) : (byte >> 4);
    o[i] = DecodeNibble(state[i % n], code);
  }
  return true;
}
