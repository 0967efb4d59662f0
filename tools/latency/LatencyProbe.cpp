// Measures how the studio plays in time through SDL, at every latency
// setting: SDL's disk driver writes the stream it plays to a file at about a
// sound card's pace, and the probe listens to that file. For each setting:
// from a note posted (as a MIDI port's thread posts it) to its first sample
// in the stream; how far the metronome's clicks stray from their spacing at
// 140 BPM; and how far notes played on the clicks are recorded from their
// beats.
//
//   quavrion_latency_probe [SECONDS]   (each setting's metronome run, default 6)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/InstrumentFactory.h"
#include "instruments/PolySynth.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/LiveInput.h"
#include "sequencer/Sequencer.h"
#include "sequencer/Transport.h"

namespace {
constexpr int kRate = 44100;
constexpr int kLatencies[] = {64, 128, 256, 512, 1024};

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class DiskStream {
public:
  explicit DiskStream(const std::string& path) : m_Path(path) {}
  size_t Frames() const {
    FILE* file = std::fopen(m_Path.c_str(), "rb");
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size > 0 ? size_t(size) / 4 : 0;
  }
  std::vector<int16_t> Left(size_t from, size_t frames) const {
    std::vector<int16_t> stereo(frames * 2), left;
    FILE* file = std::fopen(m_Path.c_str(), "rb");
    if (!file) return left;
    std::fseek(file, long(from * 4), SEEK_SET);
    const size_t got = std::fread(stereo.data(), 4, frames, file);
    std::fclose(file);
    for (size_t f = 0; f < got; ++f) left.push_back(stereo[f * 2]);
    return left;
  }

private:
  std::string m_Path;
};

long FirstAbove(const std::vector<int16_t>& samples, int threshold) {
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::abs(samples[i]) > threshold) return long(i);
  return -1;
}

void WaitQuiet(const DiskStream& stream) {
  for (int i = 0; i < 500; ++i) {
    const size_t now = stream.Frames();
    if (now > 4410 && FirstAbove(stream.Left(now - 4410, 4410), 8) < 0) return;
    Sleep(10);
  }
}

struct Spread {
  double median = 0, least = 0, most = 0;
};
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.median = values[values.size() / 2];
  s.least = values.front();
  s.most = values.back();
  return s;
}

// Note to first sample, ten times.
Spread KeyLatency(const DiskStream& stream) {
  std::vector<double> ms;
  for (int i = 0; i < 10; ++i) {
    WaitQuiet(stream);
    const size_t posted = stream.Frames();
    g_LiveInput.PostKey(0, 60, 100);
    Sleep(150);
    g_LiveInput.PostKey(0, 60, 0);
    const long onset = FirstAbove(stream.Left(posted, kRate / 5), 200);
    if (onset >= 0) ms.push_back(onset * 1000.0 / kRate);
  }
  return SpreadOf(ms);
}

// The metronome for `seconds`; a listener answers every click it hears with
// a note. Returns the clicks' worst distance from their spacing and the
// recorded notes' worst distance from their beats, in ms.
void Metronome(const DiskStream& stream, int seconds, double* spacingError, double* recordError, int* notes) {
  g_Transport.ApplyStartupDefaults();  // 140 BPM
  const int beat = g_Transport.m_StepsPerBeat * g_Transport.m_TicksPerStep;
  g_LiveInput.SetRecording(true);
  g_Engine.SetMetronome(true);
  WaitQuiet(stream);
  const size_t from = stream.Frames();
  g_Transport.ReturnToZero();
  g_Transport.Play();
  std::vector<size_t> clicks;
  std::vector<double> lateness;
  size_t scanned = from, quietSince = from;
  bool inClick = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const size_t now = stream.Frames();
    std::vector<int16_t> fresh = stream.Left(scanned, now - scanned);
    for (size_t i = 0; i < fresh.size(); ++i) {
      const size_t frame = scanned + i;
      if (std::abs(fresh[i]) > 300) {
        if (!inClick && frame - quietSince > size_t(kRate / 10)) {
          g_LiveInput.PostMidi({0x90, 64, 100});
          g_LiveInput.PostMidi({0x80, 64, 0});
          clicks.push_back(frame);
          lateness.push_back((now - frame) * 1000.0 / kRate);
        }
        inClick = true;
        quietSince = frame;
      } else if (frame - quietSince > size_t(kRate / 50)) {
        inClick = false;
      }
    }
    scanned += fresh.size();
    Sleep(1);
  }
  g_Transport.Stop();
  g_Engine.SetMetronome(false);
  g_LiveInput.SetRecording(false);
  *spacingError = 0;
  for (size_t i = 1; i < clicks.size(); ++i)
    *spacingError = std::max(*spacingError, std::abs((clicks[i] - clicks[i - 1]) * 1000.0 / kRate - beat));
  *recordError = 0;
  *notes = 0;
  PlayedNote played;
  size_t answer = 0;
  while (g_LiveInput.TakePlayed(&played)) {
    if (played.velocity == 0 || answer >= lateness.size()) continue;
    const double beyond = played.tick - lateness[answer++];
    *recordError = std::max(*recordError, std::abs(beyond - beat * std::round(beyond / beat)));
    ++*notes;
  }
}
}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
  const std::string path = "/tmp/quavrion-latency-probe-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  SelectWaveOutBackend(WaveOutBackend::Sdl);
  EnsureThreadQueue();
  std::printf("setting  queued  output latency  note to stream: median (min..max)  click spacing  recorded off beat\n");
  for (int frames : kLatencies) {
    SetWaveOutBufferFrames(static_cast<uint32_t>(frames));
    if (!g_Engine.Start(kRate, true, 16) || !g_Engine.HasSoundDevice()) {
      std::fprintf(stderr, "quavrion_latency_probe: SDL's disk driver did not open\n");
      return 1;
    }
    ConnectSequencerToEngine();
    CPolySynth synth;
    ApplyInstrumentDefaults(&synth, INSTRUMENT_POLYSYNTH);
    g_Engine.AttachInstrument(&synth, 0);
    DiskStream stream(path);
    const Spread key = KeyLatency(stream);
    double spacing = 0, record = 0;
    int notes = 0;
    Metronome(stream, seconds, &spacing, &record, &notes);
    const uint64_t dropOuts = g_Engine.DropOutCount();
    std::printf("%4d fr  %6d  %11.1f ms  %8.1f ms (%.1f..%.1f, jitter %.1f)  %8.2f ms  %6.2f ms (%d notes)  drop-outs %llu\n",
                frames, g_Engine.QueuedBlocks(), g_Engine.OutputLatencyFrames() * 1000.0 / kRate, key.median,
                key.least, key.most, key.most - key.least, spacing, record, notes,
                static_cast<unsigned long long>(dropOuts));
    std::fflush(stdout);
    g_Engine.DetachInstrument(0);
    g_Engine.Stop();
  }
  std::remove(path.c_str());
  return 0;
}
