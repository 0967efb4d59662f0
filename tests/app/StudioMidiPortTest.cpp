// A real MIDI system in the loop: a JACK server on its dummy driver, the
// studio's "Quavrion" input port, and a client of the test's own that plays a
// note into it. Skipped, saying why, where no server can be started.
#include <gtest/gtest.h>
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
#include "support/JackTestServer.h"
#include "support/LiveAudio.h"
#include "support/StudioHarness.h"

#ifdef QUAVRION_HAVE_RTMIDI
#include <rtmidi/RtMidi.h>
#endif

namespace {
constexpr int kRate = 44100;
constexpr int kJackPeriod = 64;  // frames: the graph adds at most this much (1.5 ms) on the way in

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
  CJackTestServer server;
  std::string why;
  if (!server.Start(kRate, kJackPeriod, &why)) {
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
