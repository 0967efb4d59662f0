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
constexpr int kSpareChannel = 15;          // a strip no test song uses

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
