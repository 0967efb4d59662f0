// The envelope's run of gains must be what one tick per sample gives, through
// every stage and up to the sample at which it has finished.
#include "instruments/Envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(EnvelopeBlock, TickUntilFinishedMatchesTick) {
  struct Case {
    double attack, decay, sustain, release;
    int releaseAfter;  // samples before the note is released
  };
  const Case cases[] = {
      {0.001, 0.002, 0.5, 0.003, 400},  // released while held
      {0.004, 0.01, 0.8, 0.001, 100},   // released during the attack
      {0.0, 0.0, 0.0, 0.0, 50},         // sustain 0: the release has nothing to cover
      {0.001, 0.001, 1.0, 0.002, 1000},
  };
  for (const Case& c : cases) {
    CEnvelope single, block, whole;
    for (CEnvelope* e : {&single, &block, &whole}) {
      e->SetADSR(c.attack, c.decay, c.sustain, c.release);
      e->Trigger();
    }
    std::vector<int> expected, got;
    int done = 0;
    for (int chunk = 0; chunk < 60 && !block.Finished(); ++chunk) {
      if (done >= c.releaseAfter && single.m_Gate) {
        single.Release();
        block.Release();
        whole.Release();
      }
      const int n = 1 + (chunk * 41) % 97;
      int i = 0;
      while (i < n && !single.Finished()) {
        expected.push_back(single.Tick());
        ++i;
      }
      std::vector<int> gains(n);
      const int made = block.TickUntilFinished(gains.data(), n);
      ASSERT_EQ(made, i);
      got.insert(got.end(), gains.begin(), gains.begin() + made);
      // TickBlock gives all n, the finished level after the end.
      std::vector<int> all(n);
      whole.TickBlock(all.data(), n);
      all.resize(made);
      EXPECT_EQ(all, std::vector<int>(gains.begin(), gains.begin() + made));
      done += made;
    }
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(block.Finished());
    EXPECT_EQ(block.m_Level, single.m_Level);
    EXPECT_TRUE(whole.Finished());
    EXPECT_EQ(whole.m_Level, single.m_Level);
  }
}

// The block forms give every gain and leave every field exactly as Tick
// does, whatever the stage a block starts or ends in: attacks, decays and
// releases of every length, a release in the middle of any stage, a sustain
// of nothing and of everything, steps of 0, and blocks of one sample up to
// a whole chunk.
TEST(EnvelopeBlock, BlocksTickExactlyAsTickDoes) {
  struct Case {
    double attack, decay, sustain, release;
    int releaseAt;  // the sample before which the note is released
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0, 0.0, 50},        {0.01, 0.1, 0.6, 0.05, 200},   {0.01, 0.1, 0.6, 0.05, 3000},
      {0.2, 0.3, 0.8, 0.5, 5000},      {0.05, 0.5, 1.0, 0.2, 9000},   {0.001, 2.0, 0.3, 1.5, 40000},
      {0.3, 0.001, 0.0, 0.001, 20000}, {0.002, 0.002, 0.5, 3.0, 300}, {1.0, 1.0, 0.99, 0.01, 30000},
  };
  constexpr int kLength = 50000;
  for (const Case& c : cases) {
    for (int block : {1, 7, 176, 256}) {
      for (bool untilFinished : {false, true}) {
        CEnvelope reference, blocks;
        reference.SetSampleRate(44100);
        reference.SetADSR(c.attack, c.decay, c.sustain, c.release);
        reference.Trigger();
        blocks = reference;
        std::vector<int> expected, got(kLength);
        for (int i = 0; i < kLength; ++i) {
          if (i == c.releaseAt) reference.Release();
          if (untilFinished && reference.Finished()) break;
          expected.push_back(reference.Tick());
        }
        int made = 0;
        for (int at = 0; at < kLength;) {
          // Blocks end where the release comes, as the sequencer's do.
          int n = std::min(block, kLength - at);
          if (at < c.releaseAt) n = std::min(n, c.releaseAt - at);
          if (at == c.releaseAt) blocks.Release();
          const int count = untilFinished ? blocks.TickUntilFinished(got.data() + at, n) : (blocks.TickBlock(got.data() + at, n), n);
          made += count;
          at += n;
          if (count < n) break;
        }
        got.resize(made);
        const std::string where = "case " + std::to_string(&c - cases) + ", blocks of " + std::to_string(block) +
                                  (untilFinished ? ", until finished" : "");
        ASSERT_EQ(got, expected) << where;
        EXPECT_EQ(blocks.m_Level, reference.m_Level) << where;
        EXPECT_EQ(blocks.m_State, reference.m_State) << where;
        EXPECT_EQ(blocks.m_Step, reference.m_Step) << where;
        EXPECT_EQ(blocks.m_Target, reference.m_Target) << where;
      }
    }
  }
  // Steps of nothing: an attack or decay that never ends by its step, a release that ends at once.
  CEnvelope stuck, reference;
  stuck.Trigger();
  stuck.m_Step = 0;
  stuck.m_DecayStep = 0;
  stuck.m_ReleaseStep = 0;
  reference = stuck;
  int gains[64];
  stuck.TickBlock(gains, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(gains[i], reference.Tick());
  stuck.m_State = reference.m_State = CEnvelope::DECAY;
  stuck.m_Level = reference.m_Level = LEVEL_FULL;
  stuck.TickBlock(gains, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(gains[i], reference.Tick());
  stuck.Release();
  reference.Release();
  EXPECT_EQ(stuck.TickUntilFinished(gains, 64), 1);
  EXPECT_EQ(gains[0], reference.Tick());
  EXPECT_TRUE(stuck.Finished());
}

}  // namespace
