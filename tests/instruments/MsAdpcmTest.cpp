// MS ADPCM decoding, checked against sox's decode of files sox encoded
// (tests/fixtures/wav/make.sh), and the layouts that must be refused.
#include "instruments/MsAdpcmDecoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "instruments/Sample.h"
#include "support/WavBuilder.h"

namespace {

std::string Fixture(const char* name) { return std::string(QUAVRION_FIXTURES) + "/wav/" + name; }

std::vector<int16_t> RawSamples(const char* name) {
  auto bytes = ReadWholeFile(Fixture(name));
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return out;
}

// Byte offset of a chunk's body in a WAV image (the fixtures are well formed).
size_t ChunkBody(const std::vector<uint8_t>& wav, const char* id) {
  for (size_t pos = 12; pos + 8 <= wav.size();) {
    uint32_t size = wav[pos + 4] | (wav[pos + 5] << 8) | (wav[pos + 6] << 16) | (uint32_t(wav[pos + 7]) << 24);
    if (memcmp(&wav[pos], id, 4) == 0) return pos + 8;
    pos += 8 + size + (size & 1);
  }
  ADD_FAILURE() << "no chunk " << id;
  return 0;
}

}  // namespace

TEST(MsAdpcm, DecodesExactlyAsSoxDoes) {
  struct Case {
    const char* wav;
    const char* raw;
    bool stereo;
  };
  for (Case c : {Case{"adpcm_mono.wav", "adpcm_mono.raw", false}, Case{"adpcm_stereo.wav", "adpcm_stereo.raw", true}}) {
    auto expected = RawSamples(c.raw);
    ASSERT_FALSE(expected.empty());
    CSample s;
    ASSERT_TRUE(s.LoadWavFile(Fixture(c.wav).c_str())) << c.wav;
    EXPECT_TRUE(s.m_OwnsData);
    EXPECT_FALSE(s.m_Is8Bit);
    EXPECT_EQ(s.m_IsStereo, c.stereo);
    ASSERT_EQ(s.m_Length, expected.size()) << c.wav;
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(s.m_Data[i], expected[i]) << c.wav << " sample " << i;
  }
}

TEST(MsAdpcm, OnlyWholeBlocksAreDecoded) {
  auto wav = ReadWholeFile(Fixture("adpcm_mono.wav"));
  auto expected = RawSamples("adpcm_mono.raw");
  // Cut the file 10 bytes into its last block: that block is dropped.
  const size_t blockAlign = wav[ChunkBody(wav, "fmt ") + 12] | (wav[ChunkBody(wav, "fmt ") + 13] << 8);
  const size_t samplesPerBlock = wav[ChunkBody(wav, "fmt ") + 18] | (wav[ChunkBody(wav, "fmt ") + 19] << 8);
  wav.resize(wav.size() - blockAlign + 10);
  CSample s;
  ASSERT_TRUE(s.LoadWavFile(WriteTempFile("cut.wav", wav).c_str()));
  ASSERT_EQ(s.m_Length, expected.size() - samplesPerBlock);
  for (size_t i = 0; i < s.m_Length; ++i) ASSERT_EQ(s.m_Data[i], expected[i]);
  // The same in memory: a mono ADPCM image is decoded into an owned block.
  CSample image;
  ASSERT_TRUE(image.LoadWavImage(wav.data(), wav.size(), false));
  EXPECT_TRUE(image.m_OwnsData);
  EXPECT_EQ(image.m_Length, s.m_Length);
}

TEST(MsAdpcm, UndecodableFilesAreRefused) {
  const auto good = ReadWholeFile(Fixture("adpcm_stereo.wav"));
  const size_t fmt = ChunkBody(good, "fmt ");
  const size_t data = ChunkBody(good, "data");
  const size_t blockAlign = good[fmt + 12] | (good[fmt + 13] << 8);
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  const Case cases[] = {
      {"predictor index 7 in a later block", data + blockAlign, 7},
      {"predictor index 255 on the right", data + 1, 255},
      {"three channels", fmt + 2, 3},
      {"coefficient count 6", fmt + 20, 6},
      {"block align 0", fmt + 12, 0},
      {"block too small for its headers", fmt + 12, 13},
      {"more samples per block than the block holds", fmt + 18, 0xFF},
      {"format tag 1 with 4 bits", fmt, 1},
  };
  for (const Case& c : cases) {
    auto bad = good;
    bad[c.offset] = c.value;
    if (c.offset == fmt + 12) bad[fmt + 13] = 0;
    CSample s;
    EXPECT_FALSE(s.LoadWavFile(WriteTempFile("bad.wav", bad).c_str())) << c.name;
    EXPECT_FALSE(s.HasData()) << c.name;
  }
}

TEST(MsAdpcm, HostileStepsSaturateInsteadOfOverflowing) {
  // One mono block of 7 + 9 bytes: the largest codes with the largest
  // coefficients and delta push every sample to the rails.
  WavFormat format;
  format.formatTag = WAVE_FORMAT_MS_ADPCM;
  format.channels = 1;
  format.blockAlign = 16;
  format.samplesPerBlock = 20;
  format.coefCount = MS_ADPCM_COEF_COUNT;
  for (auto& pair : format.coef) pair[0] = pair[1] = INT16_MIN;
  CMsAdpcmDecoder decoder;
  ASSERT_TRUE(decoder.Setup(format));
  uint8_t block[16] = {0, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80};
  memset(block + 7, 0x77, 9);
  ASSERT_EQ(decoder.DecodedSamples(sizeof block), 20u);
  int16_t out[20];
  ASSERT_TRUE(decoder.Decode(block, sizeof block, out));
  EXPECT_EQ(out[0], INT16_MIN);
  for (int i = 2; i < 20; ++i) EXPECT_TRUE(out[i] == INT16_MAX || out[i] == INT16_MIN) << i;
}

namespace {
// A WAV file whose data chunk holds `blocks` zero blocks of mono ADPCM, 512
// samples each, written sparse: the file takes no disk space however large.
std::string SparseAdpcm(const char* name, uint32_t blocks) {
  constexpr uint16_t kBlockAlign = 262;  // 7 header bytes + 255 bytes of codes
  constexpr uint16_t kSamplesPerBlock = 512;
  std::vector<uint8_t> fmt;
  WavBuilder::Append16(fmt, WAVE_FORMAT_MS_ADPCM);
  WavBuilder::Append16(fmt, 1);
  WavBuilder::Append32(fmt, 22050);
  WavBuilder::Append32(fmt, 11025);
  WavBuilder::Append16(fmt, kBlockAlign);
  WavBuilder::Append16(fmt, 4);
  WavBuilder::Append16(fmt, 32);  // extension size
  WavBuilder::Append16(fmt, kSamplesPerBlock);
  WavBuilder::Append16(fmt, MS_ADPCM_COEF_COUNT);
  const int16_t coef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (const auto& pair : coef) {
    WavBuilder::Append16(fmt, static_cast<uint16_t>(pair[0]));
    WavBuilder::Append16(fmt, static_cast<uint16_t>(pair[1]));
  }
  const uint64_t dataBytes = uint64_t{blocks} * kBlockAlign;
  std::vector<uint8_t> head = WavBuilder().Chunk("fmt ", fmt).Chunk("data", {}, static_cast<int64_t>(dataBytes)).Bytes();
  std::string path = WriteTempFile(name, head);
  EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(head.size() + dataBytes)), 0);
  return path;
}
}  // namespace

TEST(MsAdpcm, DecodedLengthIsCheckedAgainstTheSampleLimitBeforeAllocating) {
  const uint32_t blocksAtLimit = static_cast<uint32_t>(CSample::kMaxWavSamples / 512);
  CSample over;
  EXPECT_FALSE(over.LoadWavFile(SparseAdpcm("over.wav", blocksAtLimit + 1).c_str()));
  EXPECT_FALSE(over.HasData());
  // Near 4 GB of decoded samples the 32-bit length would wrap to a small one.
  CSample wrapping;
  EXPECT_FALSE(wrapping.LoadWavFile(SparseAdpcm("wrap.wav", (uint32_t{1} << 23) + 1).c_str()));
  EXPECT_FALSE(wrapping.HasData());
  CSample at;
  ASSERT_TRUE(at.LoadWavFile(SparseAdpcm("limit.wav", blocksAtLimit).c_str()));
  EXPECT_EQ(at.m_Length, CSample::kMaxWavSamples);
  unlink((testing::TempDir() + "/over.wav").c_str());
  unlink((testing::TempDir() + "/wrap.wav").c_str());
  unlink((testing::TempDir() + "/limit.wav").c_str());
}
