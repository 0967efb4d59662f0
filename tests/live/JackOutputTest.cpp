// The studio's sound through a real JACK server on its dummy driver, heard
// by a client of the test's own: ports and connections, how soon a note
// played into it sounds, and resampling to a server at another rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/WaveOut.h"
#include "app/Preferences.h"
#include "audio/Settings.h"
#include "support/FileScreenSteps.h"
#include "support/JackRig.h"
#include "support/TestInstruments.h"

namespace {
constexpr float kHeard = 2.0f / 32768.0f;  // above the quietest sample the mix can make
constexpr int kSpareChannel = 15;          // a strip no test song uses
constexpr int kOutputX = 110, kJackOutY = 100, kSdlOutY = 120, kAutoConnectY = 150;  // SETUP's controls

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
// the block the engine mixes it into. The server runs the studio's output
// before the client that brings the key in, so a block handed back in the
// key's own period was mixed without it; half a period covers where that
// block's end falls.
TEST(JackOutput, ANotePlayedIntoTheStudioSoundsWithinTwoPeriodsAndABlock) {
  SKIP_TIMING_UNDER_SANITIZERS();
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
  // The new connection takes a cycle or two of the graph to carry messages:
  // a note that sounds tells when it does.
  ASSERT_TRUE(CStudioHarness::WaitUntil(
      [&] {
        const uint32_t at = probe.Now() + period;
        probe.Send(at, 0x90, 40, 100);
        probe.Send(at + rate / 100, 0x80, 40, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return FramesUntilSound(probe.Channel(0), probe.RecordStart(), at) >= 0;
      },
      5000))
      << "notes reach the studio";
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
    EXPECT_LE(latency, 2 * period + block + period / 2) << "note " << i;
  }
  studio.OnStudio([] { g_Engine.DetachInstrument(0); });
  std::printf("JACK %u frames at %u Hz: key to sound %.2f ms on average, %.2f ms at worst (bound %.2f ms); "
              "\n",
              period, rate, sum / kNotes * 1000 / rate, worst * 1000 / rate, (2 * period + block) * 1000 / rate);
  rig.Stop();
}

TEST(JackOutput, AServerAtAnotherRateGetsTheStreamResampled) {
  SKIP_RECORDING_UNDER_TSAN();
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

// SETUP moves the sound between JACK and SDL at once and keeps the choice and
// the auto-connect option with the preferences; the next start follows them.
TEST(JackOutput, SetupChoosesTheOutputAndTheNextStartKeepsIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<char> prefs;
  {
    CJackRig rig;
    JackRigOptions options;
    options.recordSeconds = 1;
    START_JACK_RIG_OR_SKIP(rig, options);
    CStudioHarness& studio = rig.Studio();
    jack_client_t* probe = rig.Probe().Client();
    file_screen::ShowScreen(studio, 5);
    file_screen::ShowFileView(studio, 2);
    studio.Tap(kOutputX, kSdlOutY);
    EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(SelectedWaveOutBackend()); }),
              static_cast<int>(WaveOutBackend::Sdl));
    EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return !jack_port_by_name(probe, "Quavrion:out_1"); }, 3000))
        << "the JACK client is gone";
    studio.Tap(kOutputX, kJackOutY);
    EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(SelectedWaveOutBackend()); }),
              static_cast<int>(WaveOutBackend::Jack));
    EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return jack_port_by_name(probe, "Quavrion:out_1") != nullptr; }, 3000));
    studio.Tap(kOutputX, kAutoConnectY);
    EXPECT_EQ(studio.OnStudio([] { return g_Settings.m_JackAutoConnect.load(); }), 0);
    EXPECT_EQ(studio.Close(), 0);
    std::ifstream file(studio.Folder() + "/" + kPreferencesFileName, std::ios::binary);
    prefs.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    rig.Stop();
  }
  ASSERT_EQ(prefs.size(), 36u);
  EXPECT_EQ(prefs[28], 2) << "JACK kept";
  EXPECT_EQ(prefs[32], 0) << "auto-connect off kept";
  CJackRig rig;
  JackRigOptions options;
  options.recordSeconds = 1;
  options.studio.prepare = [&](const std::string& folder) {
    std::ofstream(folder + "/" + kPreferencesFileName, std::ios::binary).write(prefs.data(), prefs.size());
  };
  START_JACK_RIG_OR_SKIP(rig, options);
  EXPECT_EQ(rig.Probe().ConnectionsOf("Quavrion:out_1"), std::vector<std::string>{"QuavrionProbe:in_1"})
      << "only the probe's connection";
  rig.Stop();
  unsetenv("SDL_AUDIODRIVER");
}
