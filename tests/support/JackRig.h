#pragma once
// The studio playing through a JACK server of the test's own (dummy driver),
// with a probe client that plays MIDI into it and records its ports.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/AudioEngine.h"
#include "support/JackProbe.h"
#include "support/JackTestServer.h"
#include "support/StudioHarness.h"

struct JackRigOptions {
  int rate = 44100;
  int period = 128;
  double recordSeconds = 10;
  bool mono = false;
  StudioHarnessOptions studio;
};

class CJackRig {
public:
  using Options = JackRigOptions;

  // False (with the reason) when the server, the studio or the probe did not come up.
  bool Start(const Options& options, std::string* why) {
    if (!m_Server.Start(options.rate, options.period, why)) return false;
    StudioHarnessOptions studio = options.studio;
    studio.audio = WaveOutBackend::Jack;
    const auto prepare = studio.prepare;
    const bool mono = options.mono;
    studio.prepare = [prepare, mono](const std::string& folder) {
      if (mono) WriteMonoPreferences(folder);
      if (prepare) prepare(folder);
    };
    m_Studio = std::make_unique<CStudioHarness>(studio);
    if (!m_Probe.Open(options.recordSeconds, why)) return false;
    return m_Probe.ConnectStudio(options.mono, why);
  }

  CStudioHarness& Studio() { return *m_Studio; }
  CJackProbe& Probe() { return m_Probe; }
  // The engine's block in the server's frames.
  double BlockFrames() {
    const double frames = m_Studio->OnStudio([] { return static_cast<int>(g_Engine.GetFramesPerBlock()); });
    const double rate = m_Studio->OnStudio([] { return g_Engine.GetSampleRate(); });
    return frames * m_Probe.Rate() / rate;
  }

  // Closes the probe first, then the studio (unless the test did), then the server.
  void Stop() {
    m_Probe.Close();
    if (m_Studio && m_Studio->Running()) {
      EXPECT_EQ(m_Studio->Close(), 0);
    }
    m_Studio.reset();
    m_Server.Stop();
  }
  ~CJackRig() { Stop(); }

private:
  // The preferences file's first value is the stereo flag; the rest keep their defaults.
  static void WriteMonoPreferences(const std::string& folder) {
    if (FILE* file = std::fopen((folder + "/PREFS.DAT").c_str(), "wb")) {
      const unsigned char zero[4] = {0, 0, 0, 0};
      std::fwrite(zero, 1, sizeof zero, file);
      std::fclose(file);
    }
  }

  CJackTestServer m_Server;
  std::unique_ptr<CStudioHarness> m_Studio;
  CJackProbe m_Probe;
};

// What the probe records from the studio's ports was handed over by the
// server's graph, which ThreadSanitizer cannot see; timing bounds mean
// nothing in a sanitizer's slowed build. Tests of both say so and skip.
#ifdef QUAVRION_UNDER_TSAN
#define SKIP_RECORDING_UNDER_TSAN()                                                   \
  do {                                                                                \
    std::printf("skipped: ThreadSanitizer cannot see JACK hand over port buffers\n"); \
    GTEST_SKIP() << "ThreadSanitizer";                                                \
  } while (0)
#else
#define SKIP_RECORDING_UNDER_TSAN() \
  do {                              \
  } while (0)
#endif
#ifdef QUAVRION_SANITIZED
#define SKIP_TIMING_UNDER_SANITIZERS()                                         \
  do {                                                                         \
    std::printf("skipped: timing is measured in the normal build\n");         \
    GTEST_SKIP() << "sanitizer build";                                         \
  } while (0)
#else
#define SKIP_TIMING_UNDER_SANITIZERS() SKIP_RECORDING_UNDER_TSAN()
#endif

#define START_JACK_RIG_OR_SKIP(rig, options)             \
  do {                                                    \
    std::string why_;                                     \
    if (!(rig).Start((options), &why_)) {                 \
      if (why_.rfind("no jackd", 0) == 0) {               \
        std::printf("skipped: %s\n", why_.c_str());       \
        GTEST_SKIP() << why_;                             \
      }                                                   \
      FAIL() << why_;                                     \
    }                                                     \
  } while (0)
