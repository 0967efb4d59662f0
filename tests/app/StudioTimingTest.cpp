// Playing in time: the live song follows the frames the engine mixes, so the
// metronome's clicks keep their spacing in the stream whatever the latency
// setting, and a note played against a click is recorded on that click.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/LiveRecording.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "instruments/Instrument.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/LiveInput.h"
#include "sequencer/LiveRecorder.h"
#include "sequencer/Sequencer.h"
#include "sequencer/Transport.h"
#include "support/ClickTrack.h"
#include "support/StudioHarness.h"

namespace {
constexpr double kRate = 44100.0;

// The studio at a tempo and latency setting, metronome on, stopped at 0.
void Prepare(CStudioHarness& studio, int bpm, int bufferFrames, bool loop) {
  studio.OnStudio([bpm, bufferFrames, loop] {
    g_Settings.m_BufferFrames = bufferFrames;
    g_Engine.SetBufferFrames(static_cast<uint32_t>(bufferFrames));
    ApplySongTempo(bpm);
    g_Engine.SetMetronome(true);
    const int bar = g_Transport.BarTicks();
    g_Transport.SetLoop(0, 2 * bar);
    g_Studio.m_TransportCommands.SetLoopMode(loop);
  });
}

int BeatTicks(CStudioHarness& studio) {
  return studio.OnStudio([] { return g_Transport.m_StepsPerBeat * g_Transport.m_TicksPerStep; });
}
}  // namespace

// Each click starts on its beat's own frame: the spacing in the stream is
// the beat's to within a millisecond (far inside the 178-frame block), at
// any device buffer.
TEST(StudioTiming, MetronomeClicksKeepTheirSpacingInTheStream) {
  struct Case {
    int bpm, bufferFrames;
    double beatMs;
  };
  for (const Case c : {Case{140, 256, 432}, Case{97, 1024, 616}}) {
    CStudioHarness studio;
    Prepare(studio, c.bpm, c.bufferFrames, false);
    ASSERT_EQ(studio.OnStudio([] { return g_Engine.QueuedBlocks(); }),
              c.bufferFrames == 256 ? 3 : 7) << "a period and a block queued";
    const size_t from = studio.Audio().Count();
    studio.Key(VK_RETURN);
    std::vector<int16_t> audio = studio.Audio().Range(from, size_t(kRate * 2 * (7.2 * c.beatMs / 1000)));
    studio.Key(VK_RETURN);
    std::vector<CapturedClick> clicks = FindCapturedClicks(audio);
    ASSERT_GE(clicks.size(), 7u) << c.bpm << " BPM";
    double worst = 0;
    for (size_t i = 1; i < clicks.size(); ++i) {
      const double spacingMs = double(clicks[i].frame - clicks[i - 1].frame) * 1000 / kRate;
      worst = std::max(worst, std::abs(spacingMs - c.beatMs));
    }
    std::printf("%d BPM at %d frames: clicks %.3f ms from their spacing at worst\n", c.bpm, c.bufferFrames, worst);
    EXPECT_LT(worst, 1.0) << c.bpm << " BPM at " << c.bufferFrames << " frames";
  }
}

namespace {
// Listens to the studio's output like a musician: on every click it hears it
// plays a note (from this thread, as a MIDI port's thread does) and notes how
// long after the click it played, in ms of the stream.
class ClickAnswerer {
public:
  explicit ClickAnswerer(CStudioHarness& studio) : m_Studio(studio), m_From(studio.Audio().Count()) {
    m_Thread = std::thread([this] { Run(); });
  }
  ~ClickAnswerer() { Stop(); }
  void Stop() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
  }
  // For each note played: how far after its click's first sample.
  const std::vector<double>& LatenessMs() const { return m_Lateness; }

private:
  void Run() {
    size_t scanned = m_From, quietSince = m_From;
    bool inClick = false;
    while (!m_Stop) {
      const size_t count = m_Studio.Audio().Count();
      std::vector<int16_t> fresh = m_Studio.Audio().Range(scanned, count - scanned, 0);
      for (size_t i = 0; i + 1 < fresh.size(); i += 2) {
        const size_t sample = scanned + i;
        if (std::abs(fresh[i]) > 300) {
          if (!inClick && sample - quietSince > size_t(kRate / 10)) Answer(sample);
          inClick = true;
          quietSince = sample;
        } else if (sample - quietSince > size_t(kRate / 50)) {
          inClick = false;
        }
      }
      scanned += fresh.size() & ~size_t(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // What was heard is taken just after the note went out, so that a pause
  // of this thread before it counts as lateness too.
  void Answer(size_t clickSample) {
    g_LiveInput.PostMidi({0x90, 60, 100});
    const size_t heardSamples = m_Studio.Audio().Count();
    g_LiveInput.PostMidi({0x80, 60, 0});
    m_Lateness.push_back(double(heardSamples - clickSample) / 2 * 1000 / kRate);
  }

  CStudioHarness& m_Studio;
  const size_t m_From;
  std::atomic<bool> m_Stop{false};
  std::vector<double> m_Lateness;
  std::thread m_Thread;
};
}  // namespace

// A note played the moment a click is heard is kept where the click sounds:
// the position being mixed less what the device and its queue hold, and less
// the time the note waited for the next block. The same at another latency
// and on every pass of a loop.
TEST(StudioTiming, ANotePlayedOnAClickIsRecordedOnItsBeat) {
  struct Case {
    int bufferFrames;
    bool loop;
  };
  for (const Case c : {Case{256, false}, Case{1024, false}, Case{256, true}}) {
    CStudioHarness studio;
    Prepare(studio, 140, c.bufferFrames, c.loop);
    const int beat = BeatTicks(studio);
    studio.OnStudio([] { g_Studio.m_Recording.SetArmed(true); });
    ClickAnswerer answerer(studio);
    studio.Key(VK_RETURN);
    // Two bars and two beats: with the loop on, the third pass has begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(c.loop ? 8 * 432 + 2 * 432 + 200 : 6 * 432 + 200));
    answerer.Stop();
    std::vector<RecordedNote> notes = studio.OnStudio([] { return g_LiveTake.Notes(); });
    studio.Key(VK_RETURN);
    const std::vector<double>& lateness = answerer.LatenessMs();
    ASSERT_GE(lateness.size(), c.loop ? 10u : 6u);
    ASSERT_EQ(notes.size(), lateness.size()) << "every answer was recorded";
    double worst = 0;
    int passes = 1;
    for (size_t i = 0; i < notes.size(); ++i) {
      if (i > 0 && notes[i].start < notes[i - 1].start) ++passes;
      // The note lands after its beat by as much as it came after the click.
      const double beyond = notes[i].start - lateness[i];
      const double offBeat = beyond - beat * std::round(beyond / beat);
      worst = std::max(worst, std::abs(offBeat));
      EXPECT_LE(std::abs(offBeat), 2.0) << "note " << i << " at " << notes[i].start << ", played "
                                        << lateness[i] << " ms after its click";
    }
    std::printf("recorded at %d frames%s: %zu notes, %.2f ms off their beats at worst\n", c.bufferFrames,
                c.loop ? " looping" : "", notes.size(), worst);
    if (c.loop) {
      EXPECT_GE(passes, 2) << "the loop came round";
    }
  }
}

namespace {
// SDL's disk driver writes every buffer it plays to a file at about the
// pace of a sound card: the stream as a listener would hear it.
class DiskStream {
public:
  DiskStream() : m_Path(testing::TempDir() + "/quavrion-disk-" + std::to_string(getpid()) + ".raw") {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_Path.c_str(), 1);
  }
  ~DiskStream() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(m_Path.c_str());
  }
  // Stereo frames written so far.
  size_t Frames() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(m_Path, error);
    return error ? 0 : size_t(size) / 4;
  }
  // The first frame from `from` on whose left sample is louder than `threshold`, or -1.
  long FirstSound(size_t from, size_t frames, int threshold = 200) const {
    FILE* file = std::fopen(m_Path.c_str(), "rb");
    if (!file) return -1;
    std::vector<int16_t> samples(frames * 2);
    std::fseek(file, long(from * 4), SEEK_SET);
    const size_t got = std::fread(samples.data(), 4, frames, file);
    std::fclose(file);
    for (size_t f = 0; f < got; ++f)
      if (std::abs(samples[f * 2]) > threshold) return long(f);
    return -1;
  }

private:
  std::string m_Path;
};
}  // namespace

// Through SDL at the default 256 frames: from the key to its first sample in
// the stream takes the device's buffer, a period and a block queued and the
// wait for the next block, under 25 ms.
TEST(StudioTiming, AKeySoundsInTheStreamSoonThroughSdl) {
  DiskStream stream;
  StudioHarnessOptions options;
  options.audio = WaveOutBackend::Sdl;
  CStudioHarness studio(options);
  ASSERT_TRUE(studio.OnStudio([] { return g_Engine.HasSoundDevice(); })) << "SDL's disk driver opened";
  studio.OnStudio([] { g_Studio.SetInstrumentType(0, INSTRUMENT_POLYSYNTH); });
  studio.Key(VK_F3);
  std::vector<double> latencies;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(CStudioHarness::WaitUntil([&] {  // the last note's release has died away
      const size_t now = stream.Frames();
      return now > 4410 && stream.FirstSound(now - 4410, 4410, 8) < 0;
    }, 5000));
    const size_t pressed = stream.Frames();
    studio.KeyDown('Z');
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    studio.KeyUp('Z');
    const long onset = stream.FirstSound(pressed, size_t(kRate / 10));
    ASSERT_GE(onset, 0) << "the key sounds";
    latencies.push_back(onset * 1000 / kRate);
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("key to stream through SDL at 256 frames: %.1f ms (median of five, %.1f..%.1f)\n", latencies[2],
              latencies.front(), latencies.back());
  // The middle of the five: a loaded machine may hold a thread back once.
  EXPECT_LT(latencies[2], 25.0);
}
