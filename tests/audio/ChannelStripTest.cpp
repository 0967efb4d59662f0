#include "audio/ChannelStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/TestInstruments.h"
#include "ui/Widget.h"

namespace {

constexpr unsigned kFrames = 8;

// A prepared strip at a given volume and master volume, holding an instrument.
struct StripFixture {
  explicit StripFixture(int volume, int master, int32_t sample = 1000, bool produces = true)
      : instrument(sample, produces), masterVolume(master) {
    EXPECT_TRUE(strip.Prepare(44100, kFrames));
    strip.SetMasterVolumeSource(&masterVolume);
    strip.SetVolume(volume);
    strip.SetInstrument(&instrument);
  }
  CConstantInstrument instrument;
  std::atomic<int> masterVolume;
  CChannelStrip strip;
};

TEST(ChannelStripTest, MonoAddsSampleTimesGainAndMeasuresPeakBeforeGain) {
  StripFixture f(48, 32);  // gain 24
  EXPECT_EQ(f.strip.GetGain(), 24);
  std::vector<int16_t> out(kFrames, 0);
  f.strip.Render(out.data(), kFrames, false);
  EXPECT_EQ(out[0], 375);
  EXPECT_EQ(out[kFrames - 1], 375);
  EXPECT_EQ(f.strip.GetPeak(), 1000);
}

TEST(ChannelStripTest, StereoPanSplitsAndPeakIsAfterGain) {
  struct Case {
    int volume, master, signedPan;
    int16_t left, right;
    int peak;
  };
  const Case cases[] = {
      {64, 64, 0, 500, 500, 1000},   // centre: an even half to each side
      {64, 64, -128, 996, 0, 1000},  // pan 0: left only, 255/256
      {64, 64, 127, 0, 996, 1000},   // pan 255: right only
      {48, 32, 0, 187, 187, 375},    // gain 24: the peak is taken after the gain
  };
  for (const Case& c : cases) {
    StripFixture f(c.volume, c.master);
    f.strip.SetPan(c.signedPan);
    std::vector<int16_t> out(kFrames * 2, 0);
    f.strip.Render(out.data(), kFrames, true);
    EXPECT_EQ(out[0], c.left) << "pan " << c.signedPan;
    EXPECT_EQ(out[1], c.right) << "pan " << c.signedPan;
    EXPECT_EQ(f.strip.GetPeak(), c.peak) << "pan " << c.signedPan;
  }
}

TEST(ChannelStripTest, OutputSaturatesAtSixteenBits) {
  StripFixture up(64, 64, 1000);
  std::vector<int16_t> out(kFrames, 32000);
  up.strip.Render(out.data(), kFrames, false);
  EXPECT_EQ(out[0], 32767);
  StripFixture down(64, 64, -1000);
  std::vector<int16_t> low(kFrames, -32000);
  down.strip.Render(low.data(), kFrames, false);
  EXPECT_EQ(low[0], -32768);
  // A work sample far beyond 16 bits (an effect may make one) still saturates.
  StripFixture huge(64, 64, 2000000000);
  std::vector<int16_t> big(kFrames * 2, 0);
  huge.strip.Render(big.data(), kFrames, true);
  EXPECT_EQ(big[0], 32767);
}

// Plays back a fixed block of work samples.
class CBlockInstrument : public CInstrument {
public:
  explicit CBlockInstrument(std::vector<int32_t> block) : m_Block(std::move(block)) {}
  bool Render(int32_t* buffer, unsigned count) override {
    for (unsigned i = 0; i < count; ++i) buffer[i] = m_Block[i % m_Block.size()];
    return true;
  }
  std::vector<int32_t> m_Block;
};

// Blocks small enough for the 32-bit mix and blocks that need 64 bits, at the
// boundary between them, every pan and gain: the output and the peak are
// those of the 64-bit arithmetic, whichever loop ran, over an output that
// already holds sound (so that the saturation is exercised too).
TEST(ChannelStripTest, StereoMixMatchesWideArithmeticForEveryBlock) {
  constexpr unsigned kLong = 179;  // the vector loops and a scalar tail
  const int32_t peaks[] = {1000, 32767, (1 << 23) - 1, 1 << 23, 40000000, 2000000000};
  const int pans[] = {-128, -1, 0, 1, 127};
  const int volumes[] = {0, 17, 64};
  for (int32_t top : peaks) {
    std::vector<int32_t> block(kLong);
    for (unsigned i = 0; i < kLong; ++i) block[i] = static_cast<int32_t>((static_cast<int64_t>(top) * ((i * 37) % 201 - 100)) / 100);
    block[5] = top;
    block[9] = -top;
    for (int pan : pans) {
      for (int volume : volumes) {
        CBlockInstrument instrument(block);
        std::atomic<int> master{64};
        CChannelStrip strip;
        ASSERT_TRUE(strip.Prepare(44100, kLong));
        strip.SetMasterVolumeSource(&master);
        strip.SetVolume(volume);
        strip.SetPan(pan);
        strip.SetInstrument(&instrument);
        std::vector<int16_t> out(kLong * 2), expected(kLong * 2);
        for (unsigned i = 0; i < out.size(); ++i) out[i] = expected[i] = static_cast<int16_t>((i * 7919) % 60000 - 30000);
        const int64_t gain = strip.GetGain(), p = strip.GetPan();
        int64_t peak = 0;
        auto saturate = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); };
        for (unsigned i = 0; i < kLong; ++i) {
          const int64_t v = (block[i] * gain) >> 6;
          peak = std::max(peak, v);
          const int64_t l = p == 128 ? v >> 1 : ((255 - p) * v) >> 8;
          const int64_t r = p == 128 ? v >> 1 : (p * v) >> 8;
          expected[2 * i] = saturate(expected[2 * i] + l);
          expected[2 * i + 1] = saturate(expected[2 * i + 1] + r);
        }
        strip.Render(out.data(), kLong, true);
        EXPECT_EQ(out, expected) << "peak " << top << " pan " << pan << " volume " << volume;
        EXPECT_EQ(strip.GetPeak(), static_cast<int>(peak)) << "peak " << top << " pan " << pan;
      }
    }
  }
}

TEST(ChannelStripTest, SilentInstrumentLetsEffectsRunOnSilenceOnly) {
  // Without effects nothing is added, and the peak of the sound before falls
  // back to 0 so that the meters drop once the sound stops.
  StripFixture plain(64, 64, 1000, true);
  std::vector<int16_t> out(kFrames, 7);
  plain.strip.Render(out.data(), kFrames, false);
  EXPECT_EQ(plain.strip.GetPeak(), 1000);
  plain.instrument.m_Produces = false;
  std::fill(out.begin(), out.end(), 7);
  plain.strip.Render(out.data(), kFrames, false);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(plain.strip.GetPeak(), 0);

  // With an effect the work buffer is cleared and the effect's tail sounds:
  // wet 100 at amount 64 on silence gives 100.
  StripFixture withEffect(64, 64, 1000, false);
  CFixedWetEffect effect(100);
  withEffect.strip.InsertEffect(&effect, 1);
  withEffect.strip.SetEffectLevel(1, 64);
  std::vector<int16_t> tail(kFrames, 0);
  withEffect.strip.Render(tail.data(), kFrames, false);
  EXPECT_EQ(effect.m_Blocks, 1);
  EXPECT_EQ(tail[0], 100);
}

TEST(ChannelStripTest, EffectsRunOnlyWhenFilledEnabledNonZeroAndNotDryOrBypassed) {
  StripFixture f(64, 64, 0);
  CFixedWetEffect effect(64);
  f.strip.InsertEffect(&effect, 0);
  EXPECT_TRUE(f.strip.IsEffectEnabled(0));  // inserting enables the slot
  EXPECT_EQ(f.strip.GetEffectLevel(0), 32);
  std::vector<int16_t> out(kFrames, 0);
  auto blocksAfter = [&](void (*change)(CChannelStrip&)) {
    change(f.strip);
    int before = effect.m_Blocks;
    f.strip.Render(out.data(), kFrames, false);
    return effect.m_Blocks - before;
  };
  EXPECT_EQ(blocksAfter([](CChannelStrip&) {}), 1);
  EXPECT_EQ(blocksAfter([](CChannelStrip& s) { s.SetEffectLevel(0, 0); }), 0);  // never called
  EXPECT_EQ(blocksAfter([](CChannelStrip& s) { s.SetEffectLevel(0, 32); s.SetDry(true); }), 0);
  EXPECT_EQ(blocksAfter([](CChannelStrip& s) { s.SetDry(false); s.SetBypass(true); }), 0);
  EXPECT_EQ(blocksAfter([](CChannelStrip& s) { s.SetBypass(false); s.SetEffectEnabled(0, false); }), 0);
  EXPECT_EQ(blocksAfter([](CChannelStrip& s) { s.RemoveEffect(0); s.SetEffectEnabled(0, true); }), 0);
  EXPECT_FALSE(f.strip.IsEffectEnabled(0));  // an empty slot cannot be switched on

  CFixedWetEffect refused(1, false);  // SetSampleRate fails: the slot stays as it was
  f.strip.InsertEffect(&refused, 2);
  EXPECT_EQ(f.strip.GetEffect(2), nullptr);
  EXPECT_FALSE(f.strip.HasEffects());
}

TEST(ChannelStripTest, MutedStripAddsNothingAndKeepsItsPeak) {
  StripFixture f(64, 64, 1000);
  std::vector<int16_t> out(kFrames, 0);
  f.strip.Render(out.data(), kFrames, false);
  f.instrument.m_Value = 50;
  f.strip.SetMute(true);
  std::vector<int16_t> muted(kFrames, 0);
  f.strip.Render(muted.data(), kFrames, false);
  EXPECT_EQ(muted[0], 0);
  EXPECT_EQ(f.strip.GetPeak(), 1000);
  // The mixer's effective mute overrides the flag both ways.
  f.strip.Render(muted.data(), kFrames, false, false);
  EXPECT_EQ(muted[0], 50);
  EXPECT_TRUE(f.strip.GetMute());
}

TEST(ChannelStripTest, VolumeAndPanLimits) {
  struct VolumeCase {
    int in, stored;
  };
  for (VolumeCase c : {VolumeCase{0, 0}, {64, 64}, {65, 64}, {-1, 64}}) {
    CChannelStrip strip;
    strip.SetVolume(c.in);
    EXPECT_EQ(strip.GetVolume(), c.stored) << c.in;
  }
  struct PanCase {
    int in, stored;
  };
  for (PanCase c : {PanCase{-128, 0}, {0, 128}, {127, 255}, {128, 255}, {-129, 255}}) {
    CChannelStrip strip;
    strip.SetPan(c.in);
    EXPECT_EQ(strip.GetPan(), c.stored) << c.in;
  }
}

ParamDesc* Find(CChannelStrip& strip, int id) { return FindParam(&strip, id); }

TEST(ChannelStripTest, HandleEventAppliesAndWritesBackIntoThePage) {
  StripFixture f(48, 64);
  struct Case {
    int id;
    uint16_t flags;
    float value;
    bool handled;
    int pan, volume, level1;
    float shown;  // the descriptor of the id afterwards
  };
  const Case cases[] = {
      {1, 0, 20.9f, true, 128, 20, 32, 20.0f},
      {2, 0, -28.0f, true, 100, 20, 32, -28.0f},
      {2, CONTROLLER_EVENT, 0.0f, true, 0, 20, 32, -128.0f},    // lane value 0: hard left
      {2, CONTROLLER_EVENT, 64.0f, true, 255, 20, 32, 127.0f},  // 64 gives +128, stored as 255
      {2, CONTROLLER_EVENT, 32.0f, true, 128, 20, 32, 0.0f},
      {4, 0, 50.0f, true, 128, 20, 50, 50.0f},
      {9, 0, 1.0f, false, 128, 20, 50, 0.0f},  // empty slot 1: not handled, nothing changes
      {99, 0, 1.0f, true, 128, 20, 50, 0.0f},
  };
  for (const Case& c : cases) {
    CWidget widget(c.id, c.flags, c.value);
    EXPECT_EQ(f.strip.HandleEvent(&widget), c.handled) << "id " << c.id;
    EXPECT_EQ(f.strip.GetPan(), c.pan) << "id " << c.id;
    EXPECT_EQ(f.strip.GetVolume(), c.volume) << "id " << c.id;
    EXPECT_EQ(f.strip.GetEffectLevel(1), c.level1) << "id " << c.id;
    if (ParamDesc* desc = Find(f.strip, c.id)) {
      EXPECT_EQ(desc->value, c.shown) << "id " << c.id;
    }
  }
  EXPECT_FALSE(f.strip.IsEffectEnabled(1));
  CWidget mute(6, 0, 1.0f);
  f.strip.HandleEvent(&mute);
  EXPECT_TRUE(f.strip.GetMute());
  EXPECT_EQ(Find(f.strip, 6)->value, 1.0f);
}

TEST(ChannelStripTest, PageShowsChannelAndSlotNames) {
  CChannelStrip strip;
  strip.Prepare(44100, kFrames);
  strip.SetChannelNumber(3);
  CFixedWetEffect effect;
  strip.InsertEffect(&effect, 1);
  ParamDesc* page = nullptr;
  int count = 0;
  ASSERT_TRUE(strip.GetPage(&page, &count));
  ASSERT_EQ(count, 11);
  EXPECT_STREQ(page[0].label, "Channel: 03");
  EXPECT_STREQ(page[3].label, "Effect 1");
  EXPECT_STREQ(page[4].label, "Fixed");
  EXPECT_STREQ(page[5].label, "Effect 3");
  EXPECT_EQ(page[9].value, 1.0f);  // slot 1 enabled by the insert
  const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int i = 0; i < count; ++i) EXPECT_EQ(page[i].id, ids[i]);
}

// The strip chunk: written, read back into a fresh strip, and refused or
// cut short as a damaged file would be.
class StripChunkTest : public ::testing::Test {
protected:
  std::vector<uint8_t> SavedChunk() {
    CChannelStrip strip;
    CFixedWetEffect effect;
    strip.InsertEffect(&effect, 2);
    strip.SetVolume(40);
    strip.SetPan(-28);
    strip.SetMute(true);
    strip.SetDry(true);
    strip.SetEffectLevel(0, 10);
    strip.SetEffectLevel(1, 20);
    strip.SetEffectLevel(2, 64);
    FILE* file = tmpfile();
    EXPECT_TRUE(strip.SaveStrip(file));
    long size = ftell(file);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    rewind(file);
    EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
    return bytes;
  }
  bool Load(CChannelStrip& strip, const std::vector<uint8_t>& bytes) {
    FILE* file = tmpfile();
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
    rewind(file);
    bool ok = strip.LoadStrip(file);
    fclose(file);
    return ok;
  }
};

TEST_F(StripChunkTest, RoundTripsEverySetting) {
  std::vector<uint8_t> bytes = SavedChunk();
  ASSERT_EQ(bytes.size(), 30u);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[1], 29);  // the length counts its own field
  CChannelStrip strip;
  ASSERT_TRUE(Load(strip, bytes));
  EXPECT_EQ(strip.GetVolume(), 40);
  EXPECT_EQ(strip.GetPan(), 100);
  EXPECT_TRUE(strip.GetMute());
  EXPECT_TRUE(strip.GetDry());
  EXPECT_EQ(strip.GetEffectLevel(0), 10);
  EXPECT_EQ(strip.GetEffectLevel(1), 20);
  EXPECT_EQ(strip.GetEffectLevel(2), 64);
  EXPECT_FALSE(strip.IsEffectEnabled(0));
  EXPECT_TRUE(strip.IsEffectEnabled(2));
  EXPECT_EQ(FindParam(&strip, 2)->value, -28.0f);
}

TEST_F(StripChunkTest, WrongTagShortFileAndWildLevels) {
  std::vector<uint8_t> bytes = SavedChunk();
  std::vector<uint8_t> wrongTag = bytes;
  wrongTag[0] = 5;
  CChannelStrip refused;
  EXPECT_FALSE(Load(refused, wrongTag));
  EXPECT_EQ(refused.GetVolume(), 48);

  // Cut after volume, pan, mute and dry: those stay applied, the levels do not.
  CChannelStrip cut;
  EXPECT_FALSE(Load(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 15)));
  EXPECT_EQ(cut.GetVolume(), 40);
  EXPECT_TRUE(cut.GetDry());
  EXPECT_EQ(cut.GetEffectLevel(0), 32);
  // Cut in the enabled bytes: the levels were read whole and stay applied.
  CChannelStrip cutLate;
  EXPECT_FALSE(Load(cutLate, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 28)));
  EXPECT_EQ(cutLate.GetEffectLevel(1), 20);
  for (size_t size = 0; size < bytes.size(); ++size) {
    CChannelStrip strip;
    EXPECT_FALSE(Load(strip, std::vector<uint8_t>(bytes.begin(), bytes.begin() + size))) << size;
  }

  // Levels outside 0..64 in a file are kept within the knob's range.
  std::vector<uint8_t> wild = bytes;
  const uint8_t minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t thousand[4] = {0xE8, 0x03, 0, 0};
  std::memcpy(&wild[15], minusOne, 4);
  std::memcpy(&wild[19], thousand, 4);
  CChannelStrip clamped;
  ASSERT_TRUE(Load(clamped, wild));
  EXPECT_EQ(clamped.GetEffectLevel(0), 0);
  EXPECT_EQ(clamped.GetEffectLevel(1), 64);
}

}  // namespace
