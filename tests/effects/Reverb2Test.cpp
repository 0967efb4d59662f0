#include "effects/Reverb2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "EffectTestSupport.h"
#include "audio/AudioLock.h"

namespace {

TEST(Reverb2Test, ThePageShowsBrightnessAndTheBodyKeepsEverySetting) {
  CReverb2 reverb;
  ASSERT_TRUE(reverb.SetSampleRate(44100));
  ParamDesc* first = nullptr;
  int count = 0;
  reverb.GetPage(&first, &count);
  ASSERT_EQ(count, 4);
  EXPECT_STREQ(first[0].label, "Reverb 2");
  EXPECT_STREQ(first[3].label, "Brightness");

  Send(reverb, 1, 12);
  Send(reverb, 2, 2.5f);
  Send(reverb, 3, 0.75f);
  BodyFile saved;
  ASSERT_TRUE(reverb.Save(saved.get()));
  CReverb2 loaded;
  ASSERT_TRUE(loaded.SetSampleRate(44100));
  BodyFile file(saved.Contents());
  ASSERT_TRUE(loaded.Load(file.get()));
  EXPECT_EQ(loaded.Decay(), 12.0f);
  EXPECT_EQ(loaded.Size(), 2.5f);
  EXPECT_EQ(loaded.Brightness(), 0.75f);
  EXPECT_EQ(ftell(file.get()), static_cast<long>(saved.Contents().size())) << "the whole body, nothing after it";
  // A new sample rate keeps the brightness too.
  ASSERT_TRUE(loaded.SetSampleRate(22050));
  EXPECT_EQ(loaded.Brightness(), 0.75f);
}

TEST(Reverb2Test, AnEmptyBodyOfAnOlderSongLoadsTheDefaultsAndReadsNothing) {
  // What follows an empty body: the next slot's type or the next chunk's tag.
  const std::vector<uint8_t> after[] = {{1, 2, 3, 4}, {8}, {}};
  for (const std::vector<uint8_t>& next : after) {
    CReverb2 loaded;
    ASSERT_TRUE(loaded.SetSampleRate(44100));
    BodyFile file(next);
    ASSERT_TRUE(loaded.Load(file.get()));
    EXPECT_EQ(ftell(file.get()), 0);
    EXPECT_EQ(loaded.Decay(), 5.0f);
    EXPECT_EQ(loaded.Size(), 5.0f);
    EXPECT_EQ(loaded.Brightness(), 0.0f);
  }
  // A body cut short keeps what it lacks; values beyond the knobs are brought into range.
  CReverb2 cut;
  ASSERT_TRUE(cut.SetSampleRate(44100));
  BodyFile file(std::vector<uint8_t>{0xB2, 0x00, 0xE1, 0xF5, 0x05});  // decay 100000 s
  ASSERT_TRUE(cut.Load(file.get()));
  EXPECT_EQ(cut.Decay(), 32.0f);
  EXPECT_EQ(cut.Size(), 5.0f);
}

// Energy of the output after an impulse, over a window.
double TailEnergy(CReverb2& reverb, size_t from, size_t to) {
  std::vector<int32_t> out = Wet(reverb, Impulse(to, 30000));
  double energy = 0;
  for (size_t i = from; i < to; ++i) energy += static_cast<double>(out[i]) * out[i];
  return energy;
}

TEST(Reverb2Test, LongerDecayRingsLonger) {
  CReverb2 shortRoom, longRoom;
  ASSERT_TRUE(shortRoom.SetSampleRate(44100));
  ASSERT_TRUE(longRoom.SetSampleRate(44100));
  Send(shortRoom, 1, 1);
  Send(longRoom, 1, 32);
  // At 44100 Hz the window is the second second after the impulse.
  const double shortTail = TailEnergy(shortRoom, 44100, 88200);
  const double longTail = TailEnergy(longRoom, 44100, 88200);
  EXPECT_GT(longTail, 0);
  EXPECT_GT(longTail, 10 * shortTail);
}

TEST(Reverb2Test, UnplayableSettingsAreBroughtIntoRange) {
  const struct {
    int id;
    float value;
    float decay, size, brightness;
  } cases[] = {
      {2, 0.0f, 5, 0.1f, 0},  // a size of 0 would leave lines without samples
      {2, 1e9f, 5, 17, 0},
      {1, NAN, 5, 5, 0},
      {1, -4, 1, 5, 0},
      {3, 80, 5, 5, 64},
      {3, 0.5f, 5, 5, 0.5f},
  };
  for (const auto& c : cases) {
    CReverb2 reverb;
    ASSERT_TRUE(reverb.SetSampleRate(22050));
    Send(reverb, c.id, c.value);
    EXPECT_FLOAT_EQ(reverb.Decay(), c.decay);
    EXPECT_FLOAT_EQ(reverb.Size(), c.size);
    EXPECT_FLOAT_EQ(reverb.Brightness(), c.brightness);
    // On x86, converting a NaN or an out-of-range float to int gives INT32_MIN, so that value
    // would betray a broken calculation.
    for (int32_t v : Wet(reverb, std::vector<int32_t>(5000, 2000000000))) ASSERT_NE(v, INT32_MIN);
  }
}

TEST(Reverb2Test, ReplayedControllerValuesDoNotRebuild) {
  CReverb2 reverb;
  ASSERT_TRUE(reverb.SetSampleRate(44100));
  Replay(reverb, 1, 20);  // would allocate on the mixing thread
  Replay(reverb, 2, 3);
  EXPECT_EQ(reverb.Decay(), 5.0f);
  EXPECT_EQ(reverb.Size(), 5.0f);
}

TEST(Reverb2Test, RebuildWhileTheAudioThreadPlaysIsSafe) {
  CReverb2 reverb;
  {
    CLockGuard lock(g_AudioLock);  // as the strip attaches
    ASSERT_TRUE(reverb.SetSampleRate(44100));
  }
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<int32_t> block(176, 1000);
    while (!done.load()) {
      // Held for one block only, so that the settings sent by the main thread can take effect
      // between blocks.
      CLockGuard lock(g_AudioLock);
      reverb.ProcessBlock(block.data(), static_cast<unsigned>(block.size()), 32);
    }
  });
  // Ids cycle through decay, size and brightness, and values through 1..17. As 3 and 17 share no
  // factor, 200 rounds cover all 51 pairs.
  for (int i = 0; i < 200; ++i) Send(reverb, 1 + i % 3, static_cast<float>(1 + i % 17));
  done = true;
  audio.join();
}

}  // namespace

namespace {

// Blocks of every size, with lines short enough to wrap inside most of them
// and long ones, must give what one sample at a time through the wet/dry rule
// gives, to the bit.
TEST(Reverb2Test, BlocksMatchOneSampleAtATime) {
  const float sizes[] = {0.1f, 1.0f, 17.0f};
  for (float size : sizes) {
    // Both reverbs get the same settings and keep their state across chunks, so a difference left
    // behind by one chunk can also surface in a later one.
    CReverb2 block, single;
    for (CReverb2* r : {&block, &single}) {
      r->SetSampleRate(22050);
      CWidget sizeKnob(2, 0, size), brightness(3, 0, 20.0f);
      r->HandleEvent(&sizeKnob);
      r->HandleEvent(&brightness);
    }
    unsigned at = 0;
    for (int chunk = 0; chunk < 40; ++chunk) {
      // Sizes go 1, 62, 123 and so on, up to at most 300, so the chunks end at shifting positions
      // in the lines.
      const unsigned n = 1 + (chunk * 61) % 300;
      std::vector<int32_t> x(n), expected(n);
      for (unsigned i = 0; i < n; ++i, ++at) x[i] = expected[i] = static_cast<int32_t>((at * 7919) % 50000) - 25000;
      // The amounts repeat as 0, 13, 26, 39, 52.
      const int amount = (chunk * 13) % 65;
      block.ProcessBlock(x.data(), n, amount);
      MixWetDry(single, expected.data(), n, amount);
      ASSERT_EQ(x, expected) << "size " << size << " chunk " << chunk;
    }
  }
}

}  // namespace
