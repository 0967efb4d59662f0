/*
 * Checks what the eight effect types have in common, driving them from one table of codes, names,
 * descriptor counts and saved sizes. Each test makes its effects with CreateEffect and owns them
 * through unique_ptr, then reaches them through the CEffect interface: the page, the events, the
 * blocks, Save and Load. The wet/dry rule is tested apart from the table, on a local effect with a
 * constant output. The last test runs two threads on one effect, with g_AudioLock held around all
 * the mixing thread does to it.
 */
#include "effects/Effect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

#include "EffectTestSupport.h"
#include "audio/AudioLock.h"

namespace {

struct TypeRow {
  int code;
  const char* name;
  const char* title;
  int shown;  // descriptors GetPage hands out, frame included
  // Exact length of a saved body; it can't be derived from the descriptor count: Gapper shows 11
  // descriptors but saves 16 bytes.
  size_t bodyBytes;
};

const TypeRow TYPES[] = {
    {1, "Delay", "Delay", 3, 8},       {2, "Reverb", "Reverb", 5, 16},
    {3, "Chorus", "Chorus", 4, 12},    {4, "Distortion", "Distortion", 2, 4},
    {5, "Phaser", "Phaser", 4, 12},    {6, "Filter", "HP/LP Filter", 7, 20},
    {7, "Reverb 2", "Reverb 2", 4, 13}, {8, "Gapper", "Gapper", 11, 16},
};

TEST(EffectFactoryTest, EachCodeMakesItsTypeWithItsPage) {
  for (const TypeRow& row : TYPES) {
    std::unique_ptr<CEffect> effect(CreateEffect(row.code));
    ASSERT_TRUE(effect) << row.code;
    EXPECT_STREQ(effect->m_Name, row.name);
    ParamDesc* first = nullptr;
    int count = 0;
    ASSERT_TRUE(effect->GetPage(&first, &count));
    ASSERT_EQ(count, row.shown) << row.name;
    EXPECT_EQ(first[0].id, 0);
    EXPECT_EQ(first[0].kind, PARAM_KIND_LABEL);
    EXPECT_EQ(first[0].flags, 3);  // title and panel
    EXPECT_EQ(first[0].x, 10);
    EXPECT_EQ(first[0].y, 10);
    EXPECT_STREQ(first[0].label, row.title);
    // Ids must equal array positions, because the Desc helper indexes the page by id.
    for (int i = 1; i < count; ++i) EXPECT_EQ(first[i].id, i) << row.name;
  }
  for (int code : {0, 9, -1, 255}) EXPECT_EQ(CreateEffect(code), nullptr) << code;
}

// The first effect stays alive with its changed value while the second is made, so descriptors
// shared between objects would show 100 here instead of 512.
TEST(EffectFactoryTest, ANewObjectOfTheSameTypeStartsFromTheDefaults) {
  std::unique_ptr<CEffect> first(CreateEffect(EFFECT_DELAY));
  ASSERT_TRUE(first->SetSampleRate(44100));
  Send(*first, 1, 100);
  std::unique_ptr<CEffect> again(CreateEffect(EFFECT_DELAY));
  ASSERT_TRUE(again->SetSampleRate(44100));
  EXPECT_EQ(Desc(*again, 1)->value, 512);
}

// An effect whose wet signal is a constant, to see the block rule alone.
class CConstantEffect : public CEffect {
public:
  explicit CConstantEffect(int wet) : m_Wet(wet) {}
  int ProcessSample(int) override { return m_Wet; }
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override {
    MixWetDry(*this, buffer, count, amount);
  }
  int m_Wet;
};

// The amount runs from 0 (dry) to 64 (wet), and the weighted sum is shifted right by 6. For -3 at
// 32 that is -96 >> 6 = -2, where a division would give -1; 1000 and 500 at 32 give 48000 >> 6 =
// 750.
TEST(EffectFactoryTest, BlockRuleMixesWetAndDryWithAnArithmeticShift) {
  const struct {
    int wet, dry, amount, result;
  } cases[] = {
      {-3, 0, 32, -2},  // rounds toward minus infinity
      {1000, 0, 64, 1000},
      {1000, 500, 32, 750},
      {1000, 500, 0, 500},
      {2000000000, 2000000000, 17, 2000000000},  // no 32-bit overflow in the products
  };
  for (const auto& c : cases) {
    CConstantEffect effect(c.wet);
    int32_t sample = c.dry;
    effect.ProcessBlock(&sample, 1, c.amount);
    EXPECT_EQ(sample, c.result) << c.wet << " " << c.amount;
  }
}

TEST(EffectFactoryTest, BodiesRoundTripAtTheirSize) {
  for (const TypeRow& row : TYPES) {
    for (int rate : {22050, 44100}) {
      std::unique_ptr<CEffect> effect(CreateEffect(row.code));
      ASSERT_TRUE(effect->SetSampleRate(rate));
      BodyFile first;
      ASSERT_TRUE(effect->Save(first.get()));
      const std::vector<uint8_t> bytes = first.Contents();
      EXPECT_EQ(bytes.size(), row.bodyBytes) << row.name;

      std::unique_ptr<CEffect> copy(CreateEffect(row.code));
      ASSERT_TRUE(copy->SetSampleRate(rate));
      BodyFile in(bytes);
      ASSERT_TRUE(copy->Load(in.get()));
      // Load must stop exactly at the end of its body, since in a song other data follows it.
      EXPECT_EQ(ftell(in.get()), static_cast<long>(row.bodyBytes)) << row.name;
      BodyFile second;
      ASSERT_TRUE(copy->Save(second.get()));
      EXPECT_EQ(second.Contents(), bytes) << row.name;
    }
  }
}

// The page changes parameters on the main thread while the mixing thread
// plays blocks, replays controller values and passes on the bar notification
// (all under the audio lock, as the engine does); under the thread sanitizer
// this shows any race.
TEST(EffectFactoryTest, ParametersChangeWhileTheMixRuns) {
  for (const TypeRow& row : TYPES) {
    std::unique_ptr<CEffect> effect(CreateEffect(row.code));
    {
      CLockGuard lock(g_AudioLock);
      ASSERT_TRUE(effect->SetSampleRate(44100));
    }
    const int ids = row.shown + 1;  // one unknown id too
    std::atomic<bool> done{false};
    std::thread mix([&] {
      std::vector<int32_t> block(176);
      std::mt19937 random(100 + row.code);
      int64_t n = 0;
      for (int blocks = 0; !done.load(); ++blocks) {
        for (int32_t& v : block) v = static_cast<int32_t>((n++ * 7919) % 60000) - 30000;
        // Taken anew for each block, so the main thread can get in between blocks.
        CLockGuard lock(g_AudioLock);
        // The bar length in milliseconds travels in the flags, here 400 to 1392.
        if (blocks % 8 == 0) Send(*effect, 255, 0, static_cast<uint16_t>(400 + blocks % 1000));
        Replay(*effect, 1 + static_cast<int>(random() % static_cast<unsigned>(ids)),
               static_cast<float>(random() % 70));
        effect->ProcessBlock(block.data(), static_cast<unsigned>(block.size()), 40);
      }
    });
    std::mt19937 random(row.code);
    for (int i = 0; i < 300; ++i) {
      const int id = 1 + static_cast<int>(random() % static_cast<unsigned>(ids));
      // Values run from -2 to 127, past both ends of many ranges. No lock is held here, so the
      // effect itself has to guard the change.
      Send(*effect, id, static_cast<float>(random() % 130) - 2.0f);
    }
    // Must come before the join, as the mixing loop ends on nothing else.
    done = true;
    mix.join();
  }
}

}  // namespace
