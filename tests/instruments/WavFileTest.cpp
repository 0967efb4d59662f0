// Reading WAV files from disk: accepted layouts, refused ones, and the
// sampler chunk's loop.
#include "instruments/Sample.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/WavBuilder.h"

namespace {

// The loop record is written even when loops is 0, so a reader must go by the count in the header
// and not by the chunk's size.
std::vector<uint8_t> Smpl(uint32_t unityNote, uint32_t loops, uint32_t start, uint32_t lastSample) {
  std::vector<uint8_t> body;
  uint32_t header[9] = {0, 0, 22675, unityNote, 0, 0, 0, loops, 0};
  for (uint32_t v : header) WavBuilder::Append32(body, v);
  uint32_t loop[6] = {0, 0, start, lastSample, 0, 0};
  for (uint32_t v : loop) WavBuilder::Append32(body, v);
  return body;
}

// Values run from -300 upwards in steps of 7, so the hundredth is 393. First and last differ in
// value and sign, which exposes a wrong offset or a lost end.
std::vector<uint8_t> Ramp16(int count) {
  std::vector<uint8_t> body;
  for (int i = 0; i < count; ++i) WavBuilder::Append16(body, static_cast<uint16_t>(i * 7 - 300));
  return body;
}

}  // namespace

TEST(WavFile, AcceptedLayoutsLoadEveryHeldSample) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    unsigned length;
  };
  // Three bytes take four in the file, since RIFF chunks are padded to even sizes. A reader that
  // forgets the pad byte looks for the next chunk one byte early.
  const std::vector<uint8_t> odd = {1, 2, 3};
  Case cases[] = {
      {"plain", WavBuilder().Pcm(1, 22050, 16).Chunk("data", Ramp16(100)).Bytes(), 100},
      // A chunk before "fmt " and an odd-sized one (with its pad byte) before "data".
      {"extra chunks",
       WavBuilder().Chunk("LIST", odd).Pcm(1, 22050, 16).Chunk("fact", odd).Chunk("data", Ramp16(100)).Bytes(),
       100},
      // A data size beyond the end of the file keeps what the file holds.
      {"data cut short", WavBuilder().Pcm(1, 22050, 16).Chunk("data", Ramp16(100), 100000).Bytes(), 100},
  };
  for (const Case& c : cases) {
    CSample s;
    ASSERT_TRUE(s.LoadWavFile(WriteTempFile("ok.wav", c.file).c_str())) << c.name;
    EXPECT_EQ(s.m_Length, c.length) << c.name;
    EXPECT_EQ(s.m_Rate, 22050) << c.name;
    EXPECT_TRUE(s.m_OwnsData) << c.name;
    EXPECT_EQ(s.SampleAt(0), -300) << c.name;
    EXPECT_EQ(s.SampleAt(99), 99 * 7 - 300) << c.name;
  }
}

TEST(WavFile, RefusedFilesLeaveTheSampleEmpty) {
  const auto data = Ramp16(50);
  // The bits per sample are the last two bytes of a 16-byte format body, so 14 bytes end just
  // before them. Byte 2, set below, is the low byte of the channel count.
  std::vector<uint8_t> fmtShort(14, 0);
  std::vector<uint8_t> cutHeader = WavBuilder().Pcm(1, 22050, 16).Bytes();
  // Thirty bytes are the 12 of the RIFF header, 8 of the chunk header and 10 of the 16 format
  // bytes.
  cutHeader.resize(30);
  fmtShort[2] = 1;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  Case cases[] = {
      {"4 bits not ADPCM", WavBuilder().Fmt(1, 1, 22050, 256, 4).Chunk("data", data).Bytes()},
      {"no channels", WavBuilder().Fmt(1, 0, 22050, 2, 16).Chunk("data", data).Bytes()},
      {"rate 0", WavBuilder().Fmt(1, 1, 0, 2, 16).Chunk("data", data).Bytes()},
      {"block align 0", WavBuilder().Fmt(1, 1, 22050, 0, 16).Chunk("data", data).Bytes()},
      {"format cut short", WavBuilder().Chunk("fmt ", fmtShort).Chunk("data", data).Bytes()},
      {"data size 0", WavBuilder().Pcm(1, 22050, 16).Chunk("data", {}).Bytes()},
      {"no data chunk", WavBuilder().Pcm(1, 22050, 16).Chunk("junk", data).Bytes()},
      {"no format chunk", WavBuilder().Chunk("data", data).Bytes()},
      // A chunk that claims to run past the end hides everything after it.
      {"chunk past the end", WavBuilder().Pcm(1, 22050, 16).Chunk("junk", {1, 2}, 0xFFFFFFF0).Chunk("data", data).Bytes()},
      {"header cut short", cutHeader},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    CSample s;
    // The sample starts with content to show that a refused file empties it. CSampler, by
    // contrast, keeps its current sound when a load fails.
    ASSERT_TRUE(s.CreateSilent(10));
    EXPECT_FALSE(s.LoadWavFile(WriteTempFile("bad.wav", c.file).c_str())) << c.name;
    EXPECT_FALSE(s.HasData()) << c.name;
    EXPECT_EQ(s.m_Length, 0u) << c.name;
  }
  CSample s;
  EXPECT_FALSE(s.LoadWavFile((testing::TempDir() + "/does-not-exist.wav").c_str()));
}

// Length counts values, not frames, until ToMono halves it from 2000 to 1000. Both conversions
// return false when there is nothing to convert.
TEST(WavFile, StereoSixteenBitLoadsInterleavedThenMixesDownByArithmeticShift) {
  std::vector<int16_t> frames;
  for (int i = 0; i < 1000; ++i) {
    frames.push_back(static_cast<int16_t>(i * 61 - 32768));
    frames.push_back(static_cast<int16_t>(32767 - i * 37 - (i & 1)));
  }
  CSample s;
  ASSERT_TRUE(s.LoadWavFile(WriteTempFile("st.wav", WavBuilder().Pcm(2, 44100, 16).Data16(frames).Bytes()).c_str()));
  EXPECT_EQ(s.m_Length, 2000u);
  EXPECT_TRUE(s.m_IsStereo);
  EXPECT_FALSE(s.To16Bit());
  ASSERT_TRUE(s.ToMono());
  EXPECT_FALSE(s.m_IsStereo);
  ASSERT_EQ(s.m_Length, 1000u);
  for (int i = 0; i < 1000; ++i) {
    int sum = frames[2 * i] + frames[2 * i + 1];
    // Division cuts towards zero but the shift rounds down, so negative sums need their own
    // branch. Frame 0 shows it: -32768 + 32767 is -1, whose mean must be -1, not 0.
    int floorMean = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
    ASSERT_EQ(s.SampleAt(i), floorMean) << i;
  }
  EXPECT_FALSE(s.ToMono());
}

// Eight-bit WAV data is unsigned with its centre at 128, so each byte becomes (b - 128) * 256: 0
// gives -32768 and 255 gives 32512. Index 300 wrapped to byte 44, hence the remainder in the last
// check.
TEST(WavFile, EightBitBytesBecomeSignedSixteenBit) {
  std::vector<uint8_t> bytes(1000);
  for (int i = 0; i < 1000; ++i) bytes[i] = static_cast<uint8_t>(i);
  bytes[0] = 0;
  bytes[1] = 128;
  bytes[2] = 255;
  CSample s;
  ASSERT_TRUE(s.LoadWavFile(WriteTempFile("b8.wav", WavBuilder().Pcm(1, 8000, 8).Data8(bytes).Bytes()).c_str()));
  EXPECT_TRUE(s.m_Is8Bit);
  EXPECT_EQ(s.m_Length, 1000u);
  EXPECT_FALSE(s.ToMono());  // mono already
  ASSERT_TRUE(s.To16Bit());
  EXPECT_FALSE(s.m_Is8Bit);
  EXPECT_EQ(s.m_Length, 1000u);
  EXPECT_EQ(s.m_Data[0], -32768);
  EXPECT_EQ(s.m_Data[1], 0);
  EXPECT_EQ(s.m_Data[2], 32512);
  EXPECT_EQ(s.m_Data[300], (300 % 256 - 128) * 256);
}

TEST(WavFile, LoopInfoComesFromTheFirstSamplerLoop) {
  struct Case {
    const char* name;
    std::vector<uint8_t> smpl;
    bool found;
  };
  auto cutShort = Smpl(60, 1, 1000, 4999);
  // Forty bytes keep the 36 of the header, with its count of one loop, but only 4 of the loop's
  // 24.
  cutShort.resize(40);
  Case cases[] = {
      {"loop", Smpl(60, 1, 1000, 4999), true},
      {"no loops", Smpl(60, 0, 1000, 4999), false},
      {"unity note out of range", Smpl(128, 1, 1000, 4999), false},
      {"end before start", Smpl(60, 1, 5000, 4999), false},
      {"end overflows", Smpl(60, 1, 0, 0xFFFFFFFF), false},
      {"chunk cut short", cutShort, false},
  };
  for (const Case& c : cases) {
    auto file = WavBuilder().Pcm(1, 22050, 16).Chunk("data", Ramp16(10)).Chunk("smpl", c.smpl).Bytes();
    unsigned start = 7, end = 7;
    int note = 7;
    EXPECT_EQ(CSample::ReadLoopInfo(WriteTempFile("loop.wav", file).c_str(), &start, &end, &note), c.found)
        << c.name;
    if (c.found) {
      EXPECT_EQ(start, 1000u);
      EXPECT_EQ(end, 5000u);  // the file's end is inclusive
      EXPECT_EQ(note, 60);
    }
  }
  unsigned start, end;
  int note;
  auto plain = WavBuilder().Pcm(1, 22050, 16).Chunk("data", Ramp16(10)).Bytes();
  EXPECT_FALSE(CSample::ReadLoopInfo(WriteTempFile("noloop.wav", plain).c_str(), &start, &end, &note));
}

TEST(WavFile, PcmLongerThanTheSampleLimitIsRefused) {
  // Sparse: the data chunk's samples are holes that take no disk space.
  const uint64_t bytes = (CSample::kMaxWavSamples + 1) * 2;
  std::vector<uint8_t> head =
      WavBuilder().Pcm(1, 22050, 16).Chunk("data", {}, static_cast<int64_t>(bytes)).Bytes();
  std::string path = WriteTempFile("long.wav", head);
  // The file is stretched to the size its data chunk claims. Otherwise the reader would keep only
  // what the file holds, as with data cut short, and the limit would not be reached.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(head.size() + bytes)), 0);
  CSample s;
  EXPECT_FALSE(s.LoadWavFile(path.c_str()));
  EXPECT_FALSE(s.HasData());
  unlink(path.c_str());
}
