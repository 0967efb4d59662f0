// Sound files in the formats other programs write, read through libsndfile
// beside the program's own WAV reader: the samples each one loads as, the
// mix-down of many channels, loop points, and the files that are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "instruments/Sample.h"
#include "support/WavBuilder.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(QUAVRION_FIXTURES) + "/sound/" + name; }

// Reads a whole fixture as little-endian 16-bit values: the bytes 34 12 become 0x1234, and FF FF
// becomes -1. An odd last byte is dropped by the division. A file that cannot be opened gives an
// empty vector rather than an error.
std::vector<int16_t> Raw(const std::string& name) {
  std::ifstream in(Fixture(name), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  // The uint8_t casts keep a byte of 0x80 or above from being sign-extended, which would fill the
  // high half of the value with ones.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
  return samples;
}

// The largest difference between the sample's data and `expected`.
int WorstStep(const CSample& s, const std::vector<int16_t>& expected) {
  int worst = 0;
  // Walks the length of `expected`, so a sample that is longer or shorter goes unnoticed here;
  // callers compare m_Length first.
  for (size_t i = 0; i < expected.size(); ++i) worst = std::max(worst, std::abs(s.SampleAt(int64_t(i)) - expected[i]));
  return worst;
}

}  // namespace

TEST(SampleImport, EveryFormatLoadsTheSamplesItHolds) {
  struct Case {
    const char* file;
    const char* expected;  // raw decode
    bool stereo;
    int steps;  // most a sample may differ: rounding and dither
  };
  const Case cases[] = {
      {"pcm24.wav", "source.raw", false, 0},      {"pcm32.wav", "source.raw", false, 0},
      {"float32.wav", "source.raw", false, 1},    {"float64.wav", "source.raw", false, 1},
      {"aiff16.aiff", "source.raw", false, 0},    {"aiff24.aiff", "source.raw", false, 0},
      {"pcm24.flac", "source.raw", false, 0},     {"stereo16.flac", "stereo.raw", true, 0},
      {"a-law.wav", "a-law.raw", false, 0},       {"u-law.wav", "u-law.raw", false, 0},
      {"ima-adpcm.wav", "ima-adpcm.raw", false, 0}, {"vorbis.ogg", "vorbis.raw", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<int16_t> expected = Raw(c.expected);
    // An empty expectation would leave WorstStep at 0 and prove nothing, so a missing fixture must
    // stop the test here.
    ASSERT_FALSE(expected.empty());
    CSample s;
    std::string why;
    ASSERT_TRUE(s.LoadWavFile(Fixture(c.file).c_str(), &why)) << why;
    EXPECT_EQ(s.m_Rate, 22050);
    EXPECT_EQ(s.m_IsStereo, c.stereo);
    EXPECT_FALSE(s.m_Is8Bit);
    EXPECT_TRUE(s.m_OwnsData);
    // m_Length counts the values of both channels, not frames, so it compares directly with the
    // raw decode even for stereo files.
    ASSERT_EQ(s.m_Length, expected.size());
    EXPECT_LE(WorstStep(s, expected), c.steps);
  }
}

TEST(SampleImport, FloatDitherIsTheSameOnEveryLoad) {
  CSample a, b;
  ASSERT_TRUE(a.LoadWavFile(Fixture("float32.wav").c_str()));
  ASSERT_TRUE(b.LoadWavFile(Fixture("float32.wav").c_str()));
  // Must hold before the comparison below, which reads m_Length values from both buffers.
  ASSERT_EQ(a.m_Length, b.m_Length);
  EXPECT_TRUE(std::equal(a.m_Data, a.m_Data + a.m_Length, b.m_Data));
  // Dither, not an offset: the errors average out.
  const std::vector<int16_t> source = Raw("source.raw");
  double sum = 0;
  for (size_t i = 0; i < source.size(); ++i) sum += a.SampleAt(int64_t(i)) - source[i];
  // The mean is signed, so errors of +1 and -1 cancel, while a constant shift of half a step would
  // give 0.5 and fail.
  EXPECT_LT(std::fabs(sum / double(source.size())), 0.1);
}

TEST(SampleImport, SixChannelsMixDownToStereoWithoutTheLfe) {
  const std::vector<int16_t> six = Raw("six.raw");
  CSample s;
  std::string why;
  ASSERT_TRUE(s.LoadWavFile(Fixture("six.wav").c_str(), &why)) << why;
  ASSERT_TRUE(s.m_IsStereo);
  // Six values per frame become two, so 600 raw values must load as 200.
  ASSERT_EQ(s.m_Length, six.size() / 3);
  // Each output side takes its front channel at full weight and the centre and its surround at
  // about 0.707. Dividing by the total, about 2.414, keeps three full-scale inputs within range:
  // left and centre at 10000 with a silent surround give about 7071.
  const double side = std::sqrt(0.5), sum = 1.0 + 2 * side;
  int worst = 0;
  for (size_t f = 0; f < six.size() / 6; ++f) {
    const int16_t* in = &six[6 * f];  // L R C LFE Ls Rs
    const double left = (in[0] + side * in[2] + side * in[4]) / sum;
    const double right = (in[1] + side * in[2] + side * in[5]) / sum;
    // The error is rounded before it is compared, so a difference just under 1.5 still counts as
    // 1.
    worst = std::max(worst, int(std::lround(std::fabs(s.SampleAt(int64_t(2 * f)) - left))));
    worst = std::max(worst, int(std::lround(std::fabs(s.SampleAt(int64_t(2 * f + 1)) - right))));
  }
  EXPECT_LE(worst, 1);
}

TEST(SampleImport, LoopPointsComeFromSmplAndAiffMarkers) {
  for (const char* file : {"loop24.wav", "loop.aiff"}) {
    SCOPED_TRACE(file);
    unsigned start = 0, end = 0;
    int note = 0;
    ASSERT_TRUE(CSample::ReadLoopInfo(Fixture(file).c_str(), &start, &end, &note));
    EXPECT_EQ(start, 100u);
    EXPECT_EQ(end, 800u);
    EXPECT_EQ(note, 60);
  }
  // Left unset because a file without a loop is judged by the return value alone.
  unsigned start, end;
  int note;
  EXPECT_FALSE(CSample::ReadLoopInfo(Fixture("aiff16.aiff").c_str(), &start, &end, &note));
}

TEST(SampleImport, DamagedAndUnknownFilesAreRefusedWithTheirFormat) {
  // Shared by both WAV cases; with nine 32-bit channels a frame takes 36 bytes, so it holds one
  // whole frame.
  std::vector<uint8_t> data(64, 0x55);
  struct Case {
    const char* name;
    std::string path;
    const char* inWhy;  // part of the reason given
  };
  const Case cases[] = {
      {"truncated FLAC", Fixture("truncated.flac"), "FLAC"},
      {"MP3 inside WAV", WriteTempFile("mp3.wav", WavBuilder().Fmt(0x55, 1, 22050, 1, 0).Chunk("data", data).Bytes()),
       "MPEG Layer 3"},
      {"nine channels", WriteTempFile("nine.wav", WavBuilder().Fmt(3, 9, 22050, 36, 32).Chunk("data", data).Bytes()),
       "9 channels"},
      {"not a sound", WriteTempFile("text.flac", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}),
       "unknown format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSample s;
    // Gives the sample contents beforehand, so that HasData() being false afterwards shows the
    // failed load dropped them.
    ASSERT_TRUE(s.CreateSilent(10));
    std::string why;
    EXPECT_FALSE(s.LoadWavFile(c.path.c_str(), &why));
    EXPECT_FALSE(s.HasData());
    EXPECT_NE(why.find(c.inWhy), std::string::npos) << why;
  }
}

TEST(SampleImport, ForgedLengthsAreNeverTrusted) {
  // A WAV data size past the end loads what the file holds; a FLAC that claims
  // 2^36 samples is refused before anything is reserved for them.
  const std::vector<int16_t> source = Raw("source.raw");
  CSample wav;
  ASSERT_TRUE(wav.LoadWavFile(Fixture("forged.wav").c_str()));
  ASSERT_EQ(wav.m_Length, source.size());
  EXPECT_EQ(WorstStep(wav, source), 0);
  CSample flac;
  std::string why;
  EXPECT_FALSE(flac.LoadWavFile(Fixture("forged.flac").c_str(), &why));
  EXPECT_NE(why.find("FLAC"), std::string::npos) << why;
  EXPECT_NE(why.find("sample limit"), std::string::npos) << why;
}

TEST(SampleImport, TheSampleLimitCountsEveryChannelHeld) {
  // Sparse 24-bit files whose data are holes that take no disk space.
  struct Case {
    uint16_t channels;
    uint64_t frames;
  };
  // Both cases lie just over the limit in values. The stereo one has only about half as many
  // frames as the limit, so a check that counted frames alone would let it through.
  const Case cases[] = {{1, CSample::kMaxWavSamples + 1}, {2, CSample::kMaxWavSamples / 2 + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    // Three bytes per 24-bit value; the 64-bit frame count makes the whole product 64-bit.
    const uint64_t bytes = c.frames * 3 * c.channels;
    std::vector<uint8_t> head = WavBuilder()
                                    .Fmt(1, c.channels, 22050, uint16_t(3 * c.channels), 24)
                                    .Chunk("data", {}, static_cast<int64_t>(bytes))
                                    .Bytes();
    std::string path = WriteTempFile("long24.wav", head);
    // Extends the file to the size its header claims, so the refusal has to come from the limit
    // and not from data that ends early.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(head.size() + bytes)), 0);
    CSample s;
    std::string why;
    EXPECT_FALSE(s.LoadWavFile(path.c_str(), &why));
    EXPECT_NE(why.find("sample limit"), std::string::npos) << why;
    unlink(path.c_str());
  }
}
