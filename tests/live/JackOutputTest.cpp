// The studio's sound through a real JACK server on its dummy driver, heard
// by a client of the test's own: ports and connections, how soon a note
// played into it sounds, and resampling to a server at another rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/WaveOut.h"
#include "support/JackRig.h"
#include "support/TestInstruments.h"

namespace {
constexpr float kHeard = 2.0f / 32768.0f;  // above the quietest sample the mix can make
constexpr int kSpareChannel = 15;          // a strip no test song uses

// How long after `frame` the first sample above kHeard came, or -1.
long FramesUntilSound(const std::vector<float>& left, uint32_t recordStart, uint32_t frame) {
  const size_t from = static_cast<uint32_t>(frame - recordStart);
  for (size_t i = from; i < left.size(); ++i)
    if (std::fabs(left[i]) > kHeard) return static_cast<long>(i - from);
  return -1;
}

bool QuietForTheLast(const CJackProbe& probe, size_t frames) {
  const std::vector<float> left = probe.Channel(0);
  if (left.size() < frames) return false;
  for (size_t i = left.size() - frames; i < left.size(); ++i)
    if (std::fabs(left[i]) > kHeard) return false;
  return true;
}
}  // namespace

TEST(JackOutput, PortsAreConnectedToThePlaybackPortsAndTheDeviceReportsTheServer) {
  struct Case {
    bool mono;
    std::vector<std::string> first, second;
  } cases[] = {
      {false, {"system:playback_1"}, {"system:playback_2"}},
      {true, {"system:playback_1", "system:playback_2"}, {}},
  };
  for (const Case& c : cases) {
    CJackRig rig;
    JackRigOptions options;
    options.mono = c.mono;
    options.recordSeconds = 1;
    START_JACK_RIG_OR_SKIP(rig, options);
    CJackProbe& probe = rig.Probe();
    std::vector<std::string> first = probe.ConnectionsOf("Quavrion:out_1");
    first.erase(std::remove(first.begin(), first.end(), "QuavrionProbe:in_1"), first.end());
    first.erase(std::remove(first.begin(), first.end(), "QuavrionProbe:in_2"), first.end());
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, c.first) << (c.mono ? "mono" : "stereo");
    if (c.mono) {
      EXPECT_EQ(jack_port_by_name(probe.Client(), "Quavrion:out_2"), nullptr) << "one port in mono";
    } else {
      std::vector<std::string> second = probe.ConnectionsOf("Quavrion:out_2");
      second.erase(std::remove(second.begin(), second.end(), "QuavrionProbe:in_2"), second.end());
      EXPECT_EQ(second, c.second);
    }
    // 256 frames to the dummy driver's speakers: the device says the same.
    const uint32_t playback = probe.StudioPlaybackLatency();
    EXPECT_GT(playback, 0u);
    rig.Studio().WaitFrames(2);
    EXPECT_EQ(rig.Studio().OnStudio([] { return static_cast<int>(SelectedWaveOutBackend()); }),
              static_cast<int>(WaveOutBackend::Jack));
    rig.Stop();
  }
}

// A key played at a known frame sounds at most two periods and one block
// later: the period in which it arrives, the period the device holds, and
// the block the engine mixes it into.
TEST(JackOutput, ANotePlayedIntoTheStudioSoundsWithinTwoPeriodsAndABlock) {
  CJackRig rig;
  JackRigOptions options;
  options.period = 128;
  options.recordSeconds = 8;
  START_JACK_RIG_OR_SKIP(rig, options);
  CStudioHarness& studio = rig.Studio();
  CJackProbe& probe = rig.Probe();
  CGateInstrument gate(8000);
  studio.OnStudio([&] { g_Engine.AttachInstrument(&gate, 0); });
  probe.Record();
  ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return probe.Recording(); }, 2000));
  const double block = rig.BlockFrames();
  const uint32_t period = probe.Period();
  const uint32_t rate = probe.Rate();
  // Each note once the last one has died away, at offsets spread over the
  // period and the block.
  double worst = 0, sum = 0;
  const int kNotes = 8;
  for (int i = 0; i < kNotes; ++i) {
    ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return QuietForTheLast(probe, rate / 20); }, 5000)) << "silence";
    const uint8_t note = static_cast<uint8_t>(60 + i);
    const uint32_t at = probe.Now() + 2 * period + static_cast<uint32_t>(i * 41);
    probe.Send(at, 0x90, note, 100);
    probe.Send(at + rate / 50, 0x80, note, 0);
    ASSERT_TRUE(probe.WaitRecorded(static_cast<uint32_t>(at - probe.RecordStart()) + rate / 3, 5000));
    const long latency = FramesUntilSound(probe.Channel(0), probe.RecordStart(), at);
    ASSERT_GE(latency, 0) << "the note at frame " << at << " sounds";
    worst = std::max(worst, double(latency));
    sum += latency;
    EXPECT_LE(latency, 2 * period + block) << "note " << i;
  }
  studio.OnStudio([] { g_Engine.DetachInstrument(0); });
  std::printf("JACK %u frames at %u Hz: key to sound %.2f ms on average, %.2f ms at worst (bound %.2f ms); "
              "\n",
              period, rate, sum / kNotes * 1000 / rate, worst * 1000 / rate, (2 * period + block) * 1000 / rate);
  rig.Stop();
}

TEST(JackOutput, AServerAtAnotherRateGetsTheStreamResampled) {
  CJackRig rig;
  JackRigOptions options;
  options.rate = 48000;
  options.recordSeconds = 3;
  testing::internal::CaptureStderr();
  std::string why;
  const bool started = rig.Start(options, &why);
  const std::string said = testing::internal::GetCapturedStderr();
  if (!started && why.rfind("no jackd", 0) == 0) GTEST_SKIP() << why;
  ASSERT_TRUE(started) << why;
  EXPECT_NE(said.find("48000 Hz"), std::string::npos) << said;
  EXPECT_NE(said.find("resampled"), std::string::npos) << said;
  CStudioHarness& studio = rig.Studio();
  CJackProbe& probe = rig.Probe();
  CSineInstrument sine(440.0, 8000.0);
  studio.OnStudio([&] { g_Engine.AttachInstrument(&sine, kSpareChannel); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  probe.Record();
  ASSERT_TRUE(probe.WaitRecorded(48000 * 2, 5000));
  studio.OnStudio([] { g_Engine.DetachInstrument(kSpareChannel); });
  const std::vector<float> left = probe.Channel(0);
  // The median of the periods between rising zero crossings: a drop-out
  // of a loaded machine moves the phase but not the pitch.
  std::vector<double> crossings;
  for (size_t i = 1; i < left.size(); ++i)
    if (left[i - 1] < 0 && left[i] >= 0) crossings.push_back(double(i - 1) + left[i - 1] / (left[i - 1] - left[i]));
  ASSERT_GT(crossings.size(), 100u) << "the tone sounds";
  std::vector<double> periods;
  for (size_t i = 1; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 1]);
  std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
  const double frequency = 48000.0 / periods[periods.size() / 2];
  std::printf("the 440 Hz tone through a 48000 Hz server: %.3f Hz\n", frequency);
  // Unresampled, the stream would play 8.8 % fast: 479 Hz.
  EXPECT_NEAR(frequency, 440.0, 0.5);
  rig.Stop();
}
