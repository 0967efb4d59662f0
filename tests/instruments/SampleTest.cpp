// The sample buffer: loops, generated waves, memory images and the record
// kept in patch and song files.
#include "instruments/Sample.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/Settings.h"
#include "platform/BinaryFile.h"
#include "support/WavBuilder.h"

TEST(Sample, SetLoopKeepsPointsInsideTheSample) {
  struct Case {
    int mode;
    unsigned start, end;
    bool ok;
    unsigned wantStart, wantEnd;
  };
  const Case cases[] = {
      {2, 100, 0, true, 100, 500},  // end 0 = the whole length
      {2, 100, 400, true, 100, 400},
      {1, 0, 500, true, 0, 500},
      {2, 600, 0, false, 5, 6},  // beyond the length: nothing changes
      {2, 0, 501, false, 5, 6},
      {2, 300, 300, false, 5, 6},  // a loop must end above its start
      {2, 400, 300, false, 5, 6},
      {3, 0, 0, false, 5, 6},
  };
  for (const Case& c : cases) {
    CSample s;
    ASSERT_TRUE(s.CreateSilent(500));
    // Mode 0 with the loop 5..6 differs from the outcome of each accepted case, so the checks
    // below tell a refused SetLoop that writes nothing from one that stores part of its arguments
    // before failing.
    s.m_LoopMode = 0;
    s.m_LoopStart = 5;
    s.m_LoopEnd = 6;
    EXPECT_EQ(s.SetLoop(c.mode, c.start, c.end), c.ok) << c.start << ".." << c.end;
    EXPECT_EQ(s.m_LoopStart, c.wantStart);
    EXPECT_EQ(s.m_LoopEnd, c.wantEnd);
    EXPECT_EQ(s.m_LoopMode, c.ok ? c.mode : 0);
  }
}

TEST(Sample, SampleAtClampsIntoTheSample) {
  CSample s;
  // A sample without data reads as 0 at any position asked here, so a caller needs no HasData
  // check first.
  EXPECT_EQ(s.SampleAt(3), 0);
  ASSERT_TRUE(s.CreateSilent(4));
  for (int i = 0; i < 4; ++i) s.m_Data[i] = static_cast<int16_t>(100 * (i + 1));
  EXPECT_EQ(s.SampleAt(-5), 100);
  EXPECT_EQ(s.SampleAt(2), 300);
  EXPECT_EQ(s.SampleAt(4), 400);
  // The position is a 64-bit value. Cut to 32 bits, 1 << 40 would become 0 and read 100 instead of
  // the last sample's 400.
  EXPECT_EQ(s.SampleAt(int64_t(1) << 40), 400);
}

TEST(Sample, GeneratedWavesLastOneCycleAtTheOutputRate) {
  struct Case {
    int rate;
    unsigned n;
  };
  for (Case c : {Case{44100, 800}, Case{22050, 400}}) {
    // GenerateWaveform takes its rate from the global settings. Both cases give a cycle of the
    // same duration, 800 / 44100 = 400 / 22050, about 18 ms.
    g_Settings.m_SampleRate = c.rate;
    CSample s;
    // The same object is filled again and again, so each call must replace the wave that the
    // previous one left.
    for (int type = 1; type <= 4; ++type) {
      ASSERT_TRUE(s.GenerateWaveform(type));
      ASSERT_EQ(s.m_Length, c.n);
      EXPECT_EQ(s.m_Rate, c.rate);
      EXPECT_EQ(s.m_RootFreq, 440);
      EXPECT_TRUE(s.m_OwnsData);
      EXPECT_FALSE(s.m_Is8Bit || s.m_IsStereo);
    }
    const unsigned q = c.n / 4;
    // Square: unipolar, high strictly between a quarter and three quarters.
    ASSERT_TRUE(s.GenerateWaveform(WAVEFORM_SQUARE));
    // With n = 800 and q = 200 the high part is samples 201 to 599; samples 200 and 600 themselves
    // are still 0.
    for (unsigned i = 0; i < c.n; ++i) ASSERT_EQ(s.m_Data[i], (i > q && i < c.n - q) ? 32767 : 0) << i;
    ASSERT_TRUE(s.GenerateWaveform(WAVEFORM_SINE));
    EXPECT_EQ(s.m_Data[0], 0);
    EXPECT_EQ(s.m_Data[q], 32767);
    EXPECT_EQ(s.m_Data[3 * q], -32767);
    ASSERT_TRUE(s.GenerateWaveform(WAVEFORM_SAW));
    EXPECT_EQ(s.m_Data[0], 32767);
    EXPECT_NEAR(s.m_Data[c.n / 2], 0, 1);
    // One step of the falling ramp is 65534 / 800 = 81, so the last sample lies near -32686 and
    // not at -32767, which would be the start of a repeated point. The cast to int keeps the sum
    // signed; an unsigned n would turn the negative term into a huge positive one.
    EXPECT_NEAR(s.m_Data[c.n - 1], -32767 + 65534 / int(c.n), 2);
    for (unsigned i = 1; i < c.n; ++i) ASSERT_LT(s.m_Data[i], s.m_Data[i - 1]);
    ASSERT_TRUE(s.GenerateWaveform(WAVEFORM_TRIANGLE));
    EXPECT_EQ(s.m_Data[0], 0);
    EXPECT_NEAR(s.m_Data[q], 32767, 1);
    EXPECT_NEAR(s.m_Data[2 * q], 0, 1);
    EXPECT_NEAR(s.m_Data[3 * q], -32767, 1);
    // The quarter point may be off by one through rounding, but the largest magnitude over the
    // whole cycle must be exactly full scale.
    int peak = 0;
    for (unsigned i = 0; i < c.n; ++i) peak = std::max(peak, std::abs(int(s.m_Data[i])));
    EXPECT_EQ(peak, 32767);
    EXPECT_FALSE(s.GenerateWaveform(5));
  }
  // The settings are shared by the whole test program, so the rate goes back to 44100 for the
  // tests that follow.
  g_Settings.m_SampleRate = 44100;
}

TEST(Sample, ImagesAreUsedInPlaceUnlessCopied) {
  std::vector<int16_t> samples = {1, -2, 3, -4, 5, -6};
  // The first load below points into these bytes instead of copying them, so the image has to
  // outlive the sample's use of it.
  const auto image = WavBuilder().Pcm(1, 8000, 16).Data16(samples).Bytes();
  CSample s;
  ASSERT_TRUE(s.LoadWavImage(image.data(), image.size(), false));
  EXPECT_FALSE(s.m_OwnsData);
  // The samples begin at byte 44: 12 bytes of RIFF header, 8 + 16 for the format chunk and 8 for
  // the data chunk's header.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(s.m_Data), image.data() + 44);
  EXPECT_EQ(s.m_Length, 6u);
  EXPECT_EQ(s.m_Rate, 8000);
  EXPECT_EQ(s.SampleAt(3), -4);
  ASSERT_TRUE(s.LoadWavImage(image.data(), image.size(), true));
  EXPECT_TRUE(s.m_OwnsData);
  EXPECT_NE(reinterpret_cast<const uint8_t*>(s.m_Data), image.data() + 44);
  EXPECT_EQ(s.SampleAt(5), -6);
  // A data chunk at an odd address cannot be read in place: it is copied.
  std::vector<uint8_t> shifted(image.size() + 1);
  // Starting at byte 1 puts the samples at offset 45 of the new buffer, while int16_t needs an
  // even address. The call passes false for copying, yet the sample must end up owning its data.
  std::copy(image.begin(), image.end(), shifted.begin() + 1);
  ASSERT_TRUE(s.LoadWavImage(shifted.data() + 1, image.size(), false));
  EXPECT_TRUE(s.m_OwnsData);
  EXPECT_EQ(s.SampleAt(4), 5);

  struct Refused {
    const char* name;
    std::vector<uint8_t> image;
  };
  // Loading from memory is stricter than LoadWavFile, which accepts stereo and skips a chunk that
  // stands before the format. The first case also finds s still holding the samples loaded above,
  // so a refusal must empty it.
  const Refused refused[] = {
      {"stereo", WavBuilder().Pcm(2, 8000, 16).Data16(samples).Bytes()},
      {"format not first", WavBuilder().Chunk("LIST", {0, 0}).Pcm(1, 8000, 16).Data16(samples).Bytes()},
      {"no data", WavBuilder().Pcm(1, 8000, 16).Bytes()},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(s.LoadWavImage(r.image.data(), r.image.size(), true)) << r.name;
    EXPECT_FALSE(s.HasData()) << r.name;
  }
  // The size bounds the image: the same bytes cut before the data fail.
  EXPECT_FALSE(s.LoadWavImage(image.data(), 40, false));
}

namespace {

// Gives back a temporary file positioned at its first byte; the caller closes it, which also
// deletes it. An empty vector may have a null data pointer, so nothing is written for it.
FILE* RecordFile(const std::vector<uint8_t>& bytes) {
  FILE* f = tmpfile();
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  return f;
}

// Builds a sample record field by field, in the order that Save writes. The claimed length and the
// number of samples really written are separate, so a record can promise more than it holds. With
// ten samples it takes 4 + 20 + 17 = 41 bytes.
std::vector<uint8_t> Record(int32_t length, int count, int32_t root, int32_t rate, uint8_t mode, int32_t start,
                            int32_t end) {
  std::vector<uint8_t> b;
  WavBuilder::Append32(b, uint32_t(length));
  for (int i = 0; i < count; ++i) WavBuilder::Append16(b, uint16_t(i * 3));
  for (int32_t v : {root, rate}) WavBuilder::Append32(b, uint32_t(v));
  b.push_back(mode);
  for (int32_t v : {start, end}) WavBuilder::Append32(b, uint32_t(v));
  return b;
}

}  // namespace

TEST(SampleRecord, RoundTripsAndAnEmptySampleIsFourBytes) {
  FILE* f = tmpfile();
  CSample empty;
  ASSERT_TRUE(empty.Save(f));
  EXPECT_EQ(ftell(f), 4);
  CSample s;
  ASSERT_TRUE(s.CreateSilent(300));
  // The values climb from -30000 to 32667, and the last two wrap to negative numbers. That does no
  // harm, because the loaded data is compared with s and not with this formula.
  for (int i = 0; i < 300; ++i) s.m_Data[i] = static_cast<int16_t>(i * 211 - 30000);
  s.m_Rate = 22050;
  s.m_RootFreq = 261;
  ASSERT_TRUE(s.SetLoop(2, 10, 200));
  ASSERT_TRUE(s.Save(f));
  // The file now holds two records back to back: the empty one of 4 bytes and this one of 621,
  // which makes 625.
  EXPECT_EQ(ftell(f), 4 + 4 + 600 + 4 + 4 + 1 + 4 + 4);
  rewind(f);
  CSample back;
  // The five samples held beforehand show that reading an empty record discards the old data. The
  // first read must also consume exactly 4 bytes, or the second would start in the wrong place.
  ASSERT_TRUE(back.CreateSilent(5));
  EXPECT_EQ(back.LoadRecord(f), SampleRecordResult::Empty);
  EXPECT_FALSE(back.HasData());
  ASSERT_EQ(back.LoadRecord(f), SampleRecordResult::Loaded);
  EXPECT_TRUE(back.m_OwnsData);
  EXPECT_EQ(back.m_Length, 300u);
  EXPECT_EQ(back.m_Rate, 22050);
  EXPECT_EQ(back.m_RootFreq, 261);
  EXPECT_EQ(back.m_LoopMode, 2);
  EXPECT_EQ(back.m_LoopStart, 10u);
  EXPECT_EQ(back.m_LoopEnd, 200u);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(back.m_Data[i], s.m_Data[i]);
  fclose(f);
}

TEST(SampleRecord, HostileRecordsFailWithoutAllocatingWhatTheFileCannotHold) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // One byte less removes the end of the last field, so the samples are complete but the loop end
  // is not.
  auto cut = Record(10, 10, 440, 44100, 0, 0, 0);
  cut.resize(cut.size() - 1);
  // A length of 0x7FFFFFFF stands for almost 4 GB of samples, so it has to be compared with the
  // bytes left in the file before memory is reserved. For the loop cases the bound is the length:
  // with ten samples an end of 10 is valid and 11 is not.
  const Case cases[] = {
      {"negative length", Record(-1, 0, 440, 44100, 0, 0, 0)},
      {"length beyond the file", Record(0x7FFFFFFF, 10, 440, 44100, 0, 0, 0)},
      {"samples cut short", Record(10, 9, 440, 44100, 0, 0, 0)},
      {"fields cut short", cut},
      {"root 0", Record(10, 10, 0, 44100, 0, 0, 0)},
      {"rate too low", Record(10, 10, 440, 999, 0, 0, 0)},
      {"rate too high", Record(10, 10, 440, 192001, 0, 0, 0)},
      {"unknown loop mode", Record(10, 10, 440, 44100, 3, 0, 0)},
      {"loop start after end", Record(10, 10, 440, 44100, 2, 6, 5)},
      {"loop end past the length", Record(10, 10, 440, 44100, 2, 0, 11)},
      {"negative loop start", Record(10, 10, 440, 44100, 2, -1, 5)},
      {"no length", {1, 0}},
  };
  for (const Case& c : cases) {
    FILE* f = RecordFile(c.bytes);
    CSample s;
    // A failed read must also drop the data held before. CSampler::Load differs: it keeps its old
    // sample when the body is bad.
    ASSERT_TRUE(s.CreateSilent(3));
    EXPECT_EQ(s.LoadRecord(f), SampleRecordResult::Failed) << c.name;
    EXPECT_FALSE(s.HasData()) << c.name;
    fclose(f);
  }
  // The accepted counterpart of the cases above: the loop ends at 10, exactly the length.
  FILE* f = RecordFile(Record(10, 10, 440, 8000, 2, 2, 10));
  CSample s;
  EXPECT_TRUE(s.Load(f));
  fclose(f);
}

TEST(SampleRecord, LoopPointsLeftFromALongerSampleAreSavedWithinTheLength) {
  CSample s;
  ASSERT_TRUE(s.CreateSilent(100));
  // The fields are written directly because SetLoop refuses points beyond the 100 samples.
  s.m_LoopStart = 150;
  s.m_LoopEnd = 900;
  FILE* f = tmpfile();
  ASSERT_TRUE(s.Save(f));
  rewind(f);
  CSample back;
  // A looping record that ends past its length is refused on reading, so Save has to limit the
  // points first. Both become 100 here, a pair that SetLoop would refuse as an empty loop but that
  // loads from this record.
  ASSERT_TRUE(back.Load(f));
  EXPECT_EQ(back.m_LoopStart, 100u);
  EXPECT_EQ(back.m_LoopEnd, 100u);
  fclose(f);
}
