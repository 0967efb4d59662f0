// The envelope's run of gains must be what one tick per sample gives, through
// every stage and up to the sample at which it has finished.
#include "instruments/Envelope.h"

#include <gtest/gtest.h>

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

}  // namespace
