#pragma once
#include <cstdint>

#include "instruments/WavFile.h"

// Decoder for Microsoft ADPCM (format tag 2, 4 bits per sample, mono or
// stereo). Each block starts with a header per channel (predictor index,
// initial delta, the two most recent samples) followed by 4-bit codes, two
// per byte, high nibble first, channels interleaved. Only whole blocks are
// decoded; a trailing partial block is dropped.
class CMsAdpcmDecoder {
public:
  // Takes the format's block layout and coefficients. False for a layout
  // that cannot be decoded: more than 2 channels, a block too small for its
  // headers, or more samples per block than the block holds.
  bool Setup(const WavFormat& format);
  // Samples, all channels counted, that `dataSize` bytes decode to.
  uint64_t DecodedSamples(uint64_t dataSize) const;
  // Decodes DecodedSamples(dataSize) samples into `out`, interleaved. False
  // when a block names a predictor beyond the coefficient table.
  bool Decode(const uint8_t* data, uint64_t dataSize, int16_t* out) const;

private:
  struct ChannelState {
    int32_t coef1 = 0, coef2 = 0;  // 8.8 predictor weights
    int32_t delta = 0;             // quantizer step
    int32_t sample1 = 0, sample2 = 0;
  };
  bool DecodeBlock(const uint8_t* block, int16_t* out) const;
  static int16_t DecodeNibble(ChannelState& state, int code);

  int m_Channels = 0;
  unsigned m_BlockAlign = 0;
  unsigned m_SamplesPerBlock = 0;  // per channel, the two header samples included
  int16_t m_Coef[MS_ADPCM_COEF_COUNT][2] = {};
};
