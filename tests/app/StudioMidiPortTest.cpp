// A real MIDI system in the loop: a JACK server on its dummy driver, the
// studio's "Quavrion" input port, and a client of the test's own that plays a
// note into it. Skipped, saying why, where no server can be started.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instruments/Instrument.h"
#include "platform/RtMidiInput.h"
#include "sequencer/LiveInput.h"
#include "support/LiveAudio.h"
#include "support/StudioHarness.h"

#ifdef QUAVRION_HAVE_RTMIDI
#include <rtmidi/RtMidi.h>
#endif

extern char** environ;

// JACK's ring buffers pass MIDI between a client's thread and its process
// thread with memory barriers that ThreadSanitizer cannot see inside the
// uninstrumented library; what the studio does with the bytes is checked.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
extern "C" const char* __tsan_default_suppressions() {
  return "race:libjack.so\nrace:jack_ringbuffer_*\n";
}
#endif
#endif

namespace {
constexpr int kRate = 44100;
constexpr int kJackPeriod = 64;  // frames: the graph adds at most this much (1.5 ms) on the way in
constexpr int kStartTimeoutMs = 5000;

// A JACK server of the test's own, under a name no other program uses, so
// that only this process talks to it.
class CJackServer {
public:
  ~CJackServer() { Stop(); }

  // False (with the reason) when none could be started in time.
  bool Start(std::string* why) {
    const char* jackd = "/usr/bin/jackd";
    if (access(jackd, X_OK) != 0) {
      *why = "no jackd (Debian's jackd2)";
      return false;
    }
    m_Name = "quavrion-test-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", m_Name.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::string period = std::to_string(kJackPeriod), rate = std::to_string(kRate);
    std::vector<std::string> args = {jackd, "--no-realtime", "-n", m_Name, "-d", "dummy", "-r", rate, "-p", period};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int failed = posix_spawn(&m_Pid, jackd, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      m_Pid = 0;
      *why = "jackd could not be run";
      return false;
    }
    if (CStudioHarness::WaitUntil([] { return MidiSystemAvailable(MidiSystem::Jack); }, kStartTimeoutMs)) return true;
    *why = "jackd -d dummy did not answer within 5 s";
    Stop();
    return false;
  }

  void Stop() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    bool ended = CStudioHarness::WaitUntil([&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; }, 3000);
    if (!ended) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, &status, 0);
    }
    m_Pid = 0;
    unsetenv("JACK_DEFAULT_SERVER");
  }

private:
  pid_t m_Pid = 0;
  std::string m_Name;
};

int PeakOfNext(CStudioHarness& studio, int ms) {
  std::vector<int16_t> audio = studio.Audio().Range(studio.Audio().Count(), size_t(kRate) * 2 * ms / 1000);
  int peak = 0;
  for (int16_t s : audio) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}
}  // namespace

TEST(StudioMidiPort, ANoteFromAnotherProgramSoundsWithinABlock) {
#ifndef QUAVRION_HAVE_RTMIDI
  std::printf("skipped: the studio was built without RtMidi\n");
  GTEST_SKIP() << "built without RtMidi";
#else
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) {
    // The studio would take the ALSA sequencer; this test speaks JACK.
    std::printf("skipped: an ALSA sequencer is present, the studio uses it rather than JACK\n");
    GTEST_SKIP() << "ALSA sequencer present";
  }
  CJackServer server;
  std::string why;
  if (!server.Start(&why)) {
    std::printf("skipped: %s\n", why.c_str());
    GTEST_SKIP() << why;
  }
  CStudioHarness studio;
  ASSERT_STREQ(studio.OnStudio([] { return g_Studio.m_Midi.SystemName(); }), "JACK");
  studio.OnStudio([] { g_Studio.SetInstrumentType(0, INSTRUMENT_POLYSYNTH); });

  RtMidiOut out(RtMidi::UNIX_JACK, "QuavrionTest");
  int port = -1;
  for (unsigned i = 0; i < out.getPortCount(); ++i)
    if (out.getPortName(i) == "Quavrion MIDI:Quavrion") port = static_cast<int>(i);
  if (port < 0)
    for (unsigned i = 0; i < out.getPortCount(); ++i) std::printf("port %u: %s\n", i, out.getPortName(i).c_str());
  ASSERT_GE(port, 0) << "the studio's input port is listed";
  out.openPort(static_cast<unsigned>(port), "out");
  ASSERT_TRUE(out.isPortOpen());
  // The connection takes a cycle or two of the graph to carry messages: a
  // controller that plays nothing tells when it does.
  const uint64_t drained = g_LiveInput.DrainedCount();
  ASSERT_TRUE(CStudioHarness::WaitUntil(
      [&] {
        std::vector<unsigned char> modWheel{0xB0, 1, 0};
        out.sendMessage(&modWheel);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return g_LiveInput.DrainedCount() > drained;
      },
      5000))
      << "messages reach the studio";

  const size_t blockSamples = studio.OnStudio([] { return g_Engine.GetFramesPerBlock() * 2; });
  const double graphBlocks = double(kJackPeriod) * 2 / double(blockSamples);
  for (int note : {69, 72, 76}) {
    ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return PeakOfNext(studio, 50) == 0; }, 5000));
    const size_t sent = studio.Audio().Count();
    std::vector<unsigned char> on{0x90, static_cast<unsigned char>(note), 100};
    out.sendMessage(&on);
    std::vector<int16_t> audio = studio.Audio().Range(sent, 64 * blockSamples);
    std::vector<unsigned char> off{0x80, static_cast<unsigned char>(note), 0};
    out.sendMessage(&off);
    long onset = FirstSound(audio);
    ASSERT_GE(onset, 0) << "note " << note << " sounds";
    const double latency = LatencyBeyondBuffer(onset, blockSamples);
    std::printf("note %d: first sample %.2f blocks beyond the device's buffer (the JACK graph adds up to %.2f)\n",
                note, latency, graphBlocks);
    EXPECT_GE(latency, -0.05);
    // One block, the graph's period, and a block's grace for a loaded machine.
    EXPECT_LE(latency, 1.0 + graphBlocks + 1.0);
  }
  out.closePort();
#endif
}
