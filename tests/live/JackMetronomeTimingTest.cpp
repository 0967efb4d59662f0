// The metronome as the JACK ports play it: at the server's period of the
// case, every click lies within one block of its ideal place, the beat apart.
// QUAVRION_LIVE_SECONDS sets how long each case listens (5 s unless set;
// scripts/live-timing.sh listens 30 s).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "sequencer/Transport.h"
#include "support/JackRig.h"

namespace {
double ListenSeconds() {
  const char* set = std::getenv("QUAVRION_LIVE_SECONDS");
  const double seconds = set ? std::atof(set) : 0.0;
  return seconds > 0 ? seconds : 5.0;
}

struct TimingCase {
  int period;  // the server's, frames
  int bpm;
  int beatMs;  // the transport's beat: eight steps of whole-millisecond ticks
};

class JackMetronomeTiming : public testing::TestWithParam<TimingCase> {};
}  // namespace

// One run of the case: the clicks checked when no drop-out came (true), or
// nothing checked when one did (false: the timing then says nothing).
bool ListenOnce(const TimingCase& c, double seconds) {
  CJackRig rig;
  JackRigOptions options;
  options.period = c.period;
  options.recordSeconds = seconds + 1;
  std::string why;
  if (!rig.Start(options, &why)) {
    ADD_FAILURE() << why;
    return true;
  }
  CStudioHarness& studio = rig.Studio();
  CJackProbe& probe = rig.Probe();
  const double block = rig.BlockFrames();
  const double rate = probe.Rate();
  const int bpm = c.bpm;
  studio.OnStudio([bpm, seconds] {
    g_Studio.ApplyTempo(bpm);
    g_Transport.ApplySongEnd(static_cast<int>((seconds + 5) * 1000));  // an empty song ends after 12 bars
    g_Engine.SetMetronome(true);
  });
  const unsigned long long dropOutsBefore = studio.OnStudio([] { return g_Engine.DropOutCount(); });
  probe.Record();
  studio.OnStudio([] { g_Studio.m_TransportCommands.StartOrStop(); });
  EXPECT_TRUE(probe.WaitRecorded(static_cast<size_t>(seconds * rate), static_cast<int>(seconds * 1000) + 5000));
  studio.OnStudio([] { g_Studio.m_TransportCommands.StopAndSilence(); });
  const unsigned long long dropOuts = studio.OnStudio([] { return g_Engine.DropOutCount(); }) - dropOutsBefore;

  const std::vector<size_t> clicks = FindOnsets(probe.Channel(0), 300.0f / 32768.0f, static_cast<size_t>(rate / 20));
  const double beat = c.beatMs * rate / 1000.0;
  if (dropOuts > 0) {
    std::printf("JACK %d frames, %d BPM: %llu drop-outs on this machine; listening again\n", c.period, c.bpm, dropOuts);
    return false;
  }
  EXPECT_GE(clicks.size(), static_cast<size_t>(seconds * 1000 / c.beatMs) - 1);
  if (clicks.size() < 2) return true;
  // Each click's distance from the beat grid through the first one. The
  // grid halfway between the lowest and the highest is the ideal one; half
  // the spread is then the farthest any click lies from its place.
  double lowest = 0, highest = 0, laterLowest = 0, laterHighest = 0;
  for (size_t k = 0; k < clicks.size(); ++k) {
    const double off = double(clicks[k]) - double(clicks[0]) - k * beat;
    lowest = std::min(lowest, off);
    highest = std::max(highest, off);
    const double later = double(clicks[k]) - double(clicks[1]) - (double(k) - 1) * beat;
    if (k >= 1) laterLowest = std::min(laterLowest, later), laterHighest = std::max(laterHighest, later);
  }
  const double farthest = (highest - lowest) / 2;
  const double spacing = double(clicks.back() - clicks.front()) / double(clicks.size() - 1);
  std::printf("JACK %d frames, %d BPM: %zu clicks over %.0f s, mean spacing %.3f ms (beat %d ms); farthest from its "
              "place %.0f frames (%.2f ms; a block is %.0f); after the first click the clicks spread over %.0f "
              "frames (%.2f ms); %llu drop-outs\n",
              c.period, c.bpm, clicks.size(), seconds, spacing * 1000 / rate, c.beatMs, farthest,
              farthest * 1000 / rate, block, laterHighest - laterLowest, (laterHighest - laterLowest) * 1000 / rate,
              dropOuts);
  EXPECT_LE(farthest, block) << "every click within one block of its place";
  EXPECT_NEAR(spacing, beat, 2 * block / double(clicks.size() - 1) + 1);
  rig.Stop();
  return true;
}


// A loaded machine without real-time scheduling may drop out now and then;
// three runs that all dropped out say only that.
TEST_P(JackMetronomeTiming, EveryClickLiesWithinOneBlockOfItsBeat) {
  SKIP_TIMING_UNDER_SANITIZERS();
  if (access("/usr/bin/jackd", X_OK) != 0) {
    std::printf("skipped: no jackd (Debian's jackd2)\n");
    GTEST_SKIP() << "no jackd";
  }
  for (int attempt = 0; attempt < 3; ++attempt)
    if (ListenOnce(GetParam(), ListenSeconds())) return;
  std::printf("skipped: every run dropped out on this machine\n");
  GTEST_SKIP() << "every run dropped out";
}

INSTANTIATE_TEST_SUITE_P(Periods, JackMetronomeTiming,
                         testing::Values(TimingCase{64, 140, 432}, TimingCase{256, 140, 432},
                                         TimingCase{1024, 140, 432}, TimingCase{64, 97, 616},
                                         TimingCase{256, 97, 616}, TimingCase{1024, 97, 616}),
                         [](const testing::TestParamInfo<TimingCase>& info) {
                           return std::to_string(info.param.period) + "frames" + std::to_string(info.param.bpm) +
                                  "bpm";
                         });
