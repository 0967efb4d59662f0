#include "app/SongRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "app/ChannelSlotTable.h"
#include "app/MidiImportCommand.h"
#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "audio/Settings.h"
#include "audio/WavWriter.h"
#include "instruments/Random15.h"
#include "platform/Clock.h"
#include "platform/FileKind.h"
#include "platform/ProgramGlobals.h"
#include "platform/WaveOut.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/MidiImport.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int kChannelCount = 16;
// Playback starts at the first tick after the device played its first full
// block. From then on every block reaches the output exactly 31 blocks after
// the tick that preceded its mix, so every event keeps its place; earlier,
// while the ring still holds the short start-up blocks, the delay grows.
constexpr int kPlayTick = CAudioEngine::kBlockCount + 1;
constexpr uint32_t kSongHeaderLength = 16;  // the transport chunk's length field
constexpr double kMarginSeconds = 1.0;      // capture room beyond the longest expected output
constexpr uint32_t kPollMs = 1;
constexpr double kProgressSeconds = 0.25;   // of output between progress reports
// A streaming render's ring: about 6 s at 44100 Hz (1 MB in stereo), some
// tens of milliseconds of rendering: room enough that the mixing thread
// seldom waits for the writer, which looks in every millisecond or so.
constexpr uint64_t kRingFrames = 1 << 18;
// Before the song's end is known, the stream keeps this many blocks before
// the song's length back.
constexpr uint64_t kHoldBlocks = 2 * CAudioEngine::kBlockCount;

enum class InputKind { Song, Midi, Unknown, Missing };

InputKind ClassifyInput(const std::string& path) {
  FILE* file = OpenRegularFile(path.c_str());
  if (!file) return InputKind::Missing;
  uint8_t head[8] = {};
  size_t got = fread(head, 1, sizeof head, file);
  fclose(file);
  if (got >= 4 && std::memcmp(head, "MThd", 4) == 0) return InputKind::Midi;
  // Every song file begins with its transport chunk.
  uint32_t length = head[1] | (head[2] << 8) | (head[3] << 16) | (static_cast<uint32_t>(head[4]) << 24);
  if (got >= 5 && head[0] == SONG_TAG_TRANSPORT && length == kSongHeaderLength) return InputKind::Song;
  return InputKind::Unknown;
}

uint64_t MsToFrames(uint64_t ms, int rate) { return ms * static_cast<uint64_t>(rate) / 1000; }

}  // namespace

// The slot table of a render: the status lines it would show become warnings.
class CSongRenderer::CRenderSlots : public CChannelSlotTable {
public:
  explicit CRenderSlots(std::vector<std::string>& warnings) : m_Warnings(warnings) {}
  ~CRenderSlots() override {
    RemoveAllInstruments();
    RemoveAllEffects();
  }

protected:
  void ReportStatus(const char* text) override { m_Warnings.emplace_back(text ? text : ""); }

private:
  std::vector<std::string>& m_Warnings;
};

// What the "Import" command needs, with no screens to show.
class CSongRenderer::CImportHost : public CMidiImportHost {
public:
  explicit CImportHost(CChannelSlotTable& slots) : m_Slots(slots) {}
  void ShowStatusNow(const char*, uint32_t) override {}
  void ShowStatus(const char*, uint32_t) override {}
  void ResetMixer() override {
    m_Slots.RemoveAllEffects();
    g_Engine.ResetMixer();
  }
  void RemoveInstrument(int channel) override { m_Slots.RemoveInstrument(channel); }
  bool SetInstrumentType(int channel, int type) override { return m_Slots.SetInstrumentType(channel, type); }
  CInstrument* GetInstrument(int channel) override { return m_Slots.GetInstrumentObject(channel); }
  void SetMix(int channel, int volume, int pan) override {
    g_Engine.GetStrip(channel)->SetVolume(volume);
    g_Engine.GetStrip(channel)->SetPan(pan);
  }
  void RebuildPlayList() override { ::RebuildPlayList(); }
  void ShowTrackScreen() override {}

private:
  CChannelSlotTable& m_Slots;
};

struct CSongRenderer::CallerOutput {
  int sampleRate;
  int stereo;
  WaveOutBackend backend;
  uint32_t volume;
  WaveOutSink sink;
  void* sinkContext;
  bool virtualClock;
  uint32_t virtualNowMs;
  char songPath[kMaxPath];
};

CSongRenderer::CallerOutput CSongRenderer::TakeOutput() {
  CallerOutput caller{};
  caller.sampleRate = g_Settings.m_SampleRate.load();
  caller.stereo = g_Settings.m_Stereo.load();
  caller.backend = SelectedWaveOutBackend();
  caller.volume = WaveOutGetVolume();
  caller.sink = GetWaveOutCaptureSink(&caller.sinkContext);
  caller.virtualClock = CVirtualClock::IsEnabled();
  caller.virtualNowMs = caller.virtualClock ? CVirtualClock::NowMs() : 0;
  std::memcpy(caller.songPath, g_SongPath, kMaxPath);
  WaveOutSetVolume(WAVE_VOLUME_FULL);  // the file holds the mix itself
  return caller;
}

// The song is gone by now; the engine is stopped and the caller starts it
// again as it needs it.
void CSongRenderer::GiveBackOutput(const CallerOutput& caller) {
  SetWaveOutCaptureSink(caller.sink, caller.sinkContext);
  SelectWaveOutBackend(caller.backend);
  WaveOutSetVolume(caller.volume);
  if (caller.virtualClock)
    CVirtualClock::Enable(caller.virtualNowMs);
  else
    CVirtualClock::Disable();
  ConnectSequencerToEngine();
  RebuildPlayList();
  g_Transport.ReturnToZero();
  g_Settings.m_SampleRate.store(caller.sampleRate);
  g_Settings.m_Stereo.store(caller.stereo);
  std::memcpy(g_SongPath, caller.songPath, kMaxPath);
}

bool CSongRenderer::Fail(RenderError error, const std::string& message) {
  m_Error = error;
  m_Message = message;
  return false;
}

uint64_t CSongRenderer::CapturedFrames() const {
  return m_Captured.load(std::memory_order_acquire) / static_cast<uint64_t>(m_Channels);
}

void CSongRenderer::CaptureSink(void* context, const int16_t* samples, uint32_t count) {
  auto* self = static_cast<CSongRenderer*>(context);
  if (self->m_Streaming) {
    self->StreamSink(samples, count);
    return;
  }
  uint64_t at = self->m_Captured.load(std::memory_order_relaxed);
  uint64_t room = self->m_CaptureSamples - std::min(at, self->m_CaptureSamples);
  uint64_t take = std::min<uint64_t>(count, room);
  if (take > 0) std::memcpy(self->m_Capture.get() + at, samples, take * sizeof(int16_t));
  self->m_Captured.store(at + take, std::memory_order_release);
  // After the count: whoever sees the overflow also sees the full buffer.
  if (take < count) self->m_Overflow.store(true, std::memory_order_release);
}

// The mixing thread waits here while the ring is full: an offline render can
// hold it back, and the writer on the render's thread catches up within a
// poll. Once the output is complete, later blocks are dropped.
void CSongRenderer::StreamSink(const int16_t* samples, uint32_t count) {
  const uint64_t at = m_Captured.load(std::memory_order_relaxed);
  while (at + count > m_Released.load(std::memory_order_acquire) + m_CaptureSamples) {
    if (m_Finished.load(std::memory_order_acquire)) return;
    std::this_thread::yield();
  }
  const uint64_t start = at % m_CaptureSamples;
  const uint64_t first = std::min<uint64_t>(count, m_CaptureSamples - start);
  std::memcpy(m_Capture.get() + start, samples, first * sizeof(int16_t));
  std::memcpy(m_Capture.get(), samples + first, (count - first) * sizeof(int16_t));
  m_Captured.store(at + count, std::memory_order_release);
}

const int16_t* CSongRenderer::FrameAt(uint64_t frame) const {
  const uint64_t sample = (m_OriginFrame + frame) * static_cast<uint64_t>(m_Channels);
  return m_Capture.get() + (m_Streaming ? sample % m_CaptureSamples : sample);
}

void CSongRenderer::TickHook(void* context) { static_cast<CSongRenderer*>(context)->OnTick(); }

void CSongRenderer::OnTick() {
  // On the virtual clock the mixing thread takes the audio lock again the
  // moment it leaves it, so the teardown on this thread could wait for it
  // for a long while, mixing blocks nobody keeps. Once the output is
  // complete, each block waits a little first and leaves the lock free.
  if (m_Finished.load(std::memory_order_acquire)) {
    g_Engine.SetRenderAhead(false);  // leaves the lock to the teardown
    SleepMs(kPollMs);
    return;
  }
  const int tick = m_Ticks.load(std::memory_order_relaxed) + 1;
  m_Ticks.store(tick, std::memory_order_release);
  // The song was put in place under the audio lock before the first mix, so
  // by now it waits to be played, as after the start key. From here on the
  // main thread leaves the lock alone until the output is complete, so a
  // render on several threads can render its strips ahead.
  if (tick == kPlayTick && m_Armed.load(std::memory_order_acquire)) {
    g_Engine.SetRenderAhead(true);
    g_Transport.Play();
  }
  const bool wasPlaying = g_Transport.GetState() == TRANSPORT_PLAYING;
  CSequencer::TickHook(&g_Sequencer);
  if (wasPlaying && g_Transport.GetState() != TRANSPORT_PLAYING && m_EndTick.load(std::memory_order_relaxed) == 0)
    m_EndTick.store(tick, std::memory_order_release);
}

bool CSongRenderer::LoadInput(const RenderOptions& options, CRenderSlots& slots) {
  switch (ClassifyInput(options.input)) {
    case InputKind::Missing: return Fail(RenderError::CannotOpen, options.input + ": cannot be opened");
    case InputKind::Unknown:
      return Fail(RenderError::UnknownInput, options.input + ": not a song file or a Standard MIDI File");
    case InputKind::Midi: {
      CImportHost host(slots);
      int mode = options.generalMidi ? MIDI_IMPORT_GENERAL_MIDI
                 : options.byChannel ? MIDI_IMPORT_BY_CHANNEL
                                     : MIDI_IMPORT_BY_TRACK;
      if (!RunMidiImport(host, options.input.c_str(), mode, midi, &m_Clipboard, g_Transport))
        return Fail(RenderError::ImportFailed, options.input + ": the MIDI file cannot be read");
      return true;
    }
    case InputKind::Song: {
      CSongFile song(midi, &m_Clipboard, g_Transport, g_Engine, slots, &g_Sequencer);
      if (!song.LoadSongFromPath(options.input.c_str())) {
        const std::string& reason = song.FailureReason();
        return Fail(RenderError::LoadFailed,
                    options.input + ": the song does not load" + (reason.empty() ? "" : ": " + reason));
      }
      g_Transport.ReturnToZero();
      return true;
    }
  }
  return false;
}

void CSongRenderer::ResetState(const RenderOptions& options) {
  m_Error = RenderError::None;
  m_Message.clear();
  m_Warnings.clear();
  m_Frames = m_SongEndFrame = m_ExpectedFrames = m_FixedFrames = 0;
  m_ScanFrame = m_SilentFrom = 0;
  m_InSilence = false;
  m_SampleRate = options.sampleRate;
  m_Channels = options.stereo ? 2 : 1;
  const unsigned bytesPerFrame = static_cast<unsigned>(m_Channels) * 2;
  m_BlockFrames = CAudioEngine::BlockBytesFor(static_cast<unsigned>(m_SampleRate), bytesPerFrame) / bytesPerFrame;
  m_FirstPassFrames = CAudioEngine::kFirstPassBytes / bytesPerFrame;
  // The device plays 32 start-up blocks, then the mixes in tick order.
  m_OriginFrame = static_cast<uint64_t>(m_FirstPassFrames) * CAudioEngine::kBlockCount +
                  static_cast<uint64_t>(kPlayTick - 1) * m_BlockFrames;
  if (options.seconds > 0.0) m_FixedFrames = static_cast<uint64_t>(std::llround(options.seconds * m_SampleRate));
  if (options.frames > 0) m_FixedFrames = options.frames;
  for (RenderedTrack& track : m_Tracks) track = RenderedTrack();
  m_Ticks.store(0);
  m_Armed.store(false);
  m_EndTick.store(0);
  m_Finished.store(false);
  m_Cancel.store(false);
  m_Captured.store(0);
  m_Overflow.store(false);
}

bool CSongRenderer::Render(const RenderOptions& options) {
  m_Streaming = false;
  return RenderWith(options);
}

bool CSongRenderer::RenderToWav(const RenderOptions& options, const std::string& path) {
  m_Streaming = true;
  m_OutputPath = path;
  const bool ok = RenderWith(options);
  m_Streaming = false;
  m_Capture.reset();
  m_CaptureSamples = 0;
  return ok;
}

bool CSongRenderer::RenderWith(const RenderOptions& options) {
  m_Capture.reset();
  m_CaptureSamples = 0;
  ResetState(options);
  if (options.sampleRate != 44100 && options.sampleRate != 22050)
    return Fail(RenderError::BadOptions, "the rate must be 44100 or 22050");
  if (!std::isfinite(options.seconds) || options.seconds < 0.0 || options.seconds > kMaxSeconds)
    return Fail(RenderError::BadOptions, "the length in seconds must lie between 0 and 3600");
  if (options.frames > MsToFrames(uint64_t{kMaxSeconds} * 1000 + kMaxTailMs, m_SampleRate))
    return Fail(RenderError::BadOptions, "the length in frames is longer than a render holds");
  if (options.stemChannel < -1 || options.stemChannel >= kChannelCount)
    return Fail(RenderError::BadOptions, "the stem channel must lie between 0 and 15");
  if (options.seconds > 0.0 && m_FixedFrames == 0)
    return Fail(RenderError::BadOptions, "the length in seconds is shorter than one frame");
  // Before anything opens it: reading a FIFO would wait forever.
  if (KindOfFile(options.input.c_str()) == FileKind::Other)
    return Fail(RenderError::CannotOpen, options.input + ": not a regular file");
  if (ClassifyInput(options.input) == InputKind::Missing)
    return Fail(RenderError::CannotOpen, options.input + ": cannot be opened");
  if (g_Engine.IsOpen()) return Fail(RenderError::NoEngine, "the audio engine is already in use");
  if (m_Streaming && !m_Stream.Open(m_OutputPath, m_Channels, m_SampleRate))
    return Fail(RenderError::WriteFailed, m_OutputPath + ": cannot be written");

  // Everything the sound depends on starts from the same state on every run.
  const CallerOutput caller = TakeOutput();
  g_Settings.m_SampleRate.store(m_SampleRate);
  g_Settings.m_Stereo.store(options.stereo ? 1 : 0);
  g_Random15.Seed(CRandom15::DEFAULT_SEED);
  g_Transport.ApplyStartupDefaults();
  g_Transport.SetLoopMode(false);
  g_Transport.SetLoop(0, 0);
  g_Transport.ReturnToZero();
  midi.AllocateTracks(g_Transport.m_TicksPerStep);
  m_Clipboard.AllocateTracks(g_Transport.m_TicksPerStep);
  // The song ends with its last note, not at the studio's empty-song default.
  g_Transport.ApplySongEnd(0);
  // Room for the start-up blocks; the rest is sized once the song is known.
  // A stream's ring is its whole capture.
  m_CaptureSamples = (m_Streaming ? kRingFrames : m_OriginFrame + m_BlockFrames) * static_cast<uint64_t>(m_Channels);
  m_Capture.reset(new (std::nothrow) int16_t[m_CaptureSamples]);
  if (!m_Capture) {
    GiveBackOutput(caller);
    m_Stream.Abort();
    return Fail(RenderError::TooLong, "out of memory");
  }
  m_Released.store(m_OriginFrame * static_cast<uint64_t>(m_Channels));  // the start-up blocks are never read
  m_Written = 0;
  const int threads = options.threads > 0 ? options.threads : std::min(CMixWorkers::Processors(), kChannelCount);
  if (threads > 1 && m_Workers.Start(threads)) g_Engine.SetMixWorkers(&m_Workers);

  SelectWaveOutBackend(WaveOutBackend::NullVirtual);
  SetWaveOutCaptureSink(&CaptureSink, this);
  CVirtualClock::Enable(0);
  ConnectSequencerToEngine();
  // Notes played live belong to the studio, never to a render.
  g_Sequencer.SetLiveInput(nullptr);
  g_Engine.SetSequencerTick(&TickHook, this);
  g_Engine.SetStemChannel(options.stemChannel);

  bool ok;
  {
    CRenderSlots slots(m_Warnings);
    ok = Start(options, slots) && WaitForOutput();
    if (ok && m_Streaming && !(WriteUpTo(m_Frames) && m_Stream.Frames() == m_Frames && m_Stream.Finish()))
      ok = Fail(RenderError::WriteFailed, m_OutputPath + ": cannot be written");
    m_Finished.store(true, std::memory_order_release);
    g_Transport.Stop();
    // Leaving the block detaches and deletes the song's instruments and
    // effects, while the engine still runs.
  }
  g_Engine.Stop();
  g_Engine.SetStemChannel(-1);
  g_Engine.SetMixWorkers(nullptr);
  m_Workers.Stop();
  if (!ok) m_Stream.Abort();
  midi.ClearAll();
  m_Clipboard.ClearAll();
  GiveBackOutput(caller);
  if (!ok) {
    m_Capture.reset();
    m_CaptureSamples = 0;
    m_Frames = 0;
  }
  return ok;
}

bool CSongRenderer::Start(const RenderOptions& options, CRenderSlots& slots) {
  // Held from before the engine starts: the mixing thread's first mix waits
  // for it, so the device has played exactly one start-up block when the
  // song is in place, and everything after is a function of the input.
  CLockGuard lock(g_AudioLock);
  if (!g_Engine.Start(m_SampleRate, options.stereo, kChannelCount))
    return Fail(RenderError::NoEngine, "the audio engine did not start");
  if (!LoadInput(options, slots)) return false;
  NoteTracks(slots);
  if (!SizeCapture()) return false;
  m_Armed.store(true, std::memory_order_release);
  return true;
}

void CSongRenderer::NoteTracks(const CRenderSlots& slots) {
  for (int t = 0; t < kChannelCount; ++t) {
    RenderedTrack& track = m_Tracks[t];
    track.hasNotes = midi.NoteCount(t) > 0;
    const CChannelStrip* strip = g_Engine.GetStrip(t);
    track.muted = strip && strip->GetMute();
    track.instrumentType = slots.GetInstrumentType(t);
    track.name = midi.TrackName(t) ? midi.TrackName(t) : "";
  }
}

bool CSongRenderer::SizeCapture() {
  const int64_t songEndMs = std::max(0, static_cast<int>(g_Transport.m_SongEnd));
  if (m_FixedFrames == 0 && songEndMs > int64_t{kMaxSeconds} * 1000)
    return Fail(RenderError::TooLong, "the song lasts longer than the 3600 seconds a render can hold");
  m_ExpectedFrames = m_FixedFrames ? m_FixedFrames : MsToFrames(static_cast<uint64_t>(songEndMs), m_SampleRate);
  // Playback stops at the first block more than a tick past the song end.
  uint64_t frames = m_FixedFrames ? m_FixedFrames
                                  : MsToFrames(static_cast<uint64_t>(songEndMs) + 2 + kMaxTailMs, m_SampleRate) +
                                        2 * m_BlockFrames;
  frames += m_OriginFrame + static_cast<uint64_t>(kMarginSeconds * m_SampleRate);
  // The device has played its first start-up block and cannot play another
  // before the first mix, which waits for the lock held here: the sink is idle.
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStallMs);
  while (m_Captured.load(std::memory_order_acquire) == 0) {
    if (std::chrono::steady_clock::now() > limit) return Fail(RenderError::Stalled, "the audio engine stopped playing");
    SleepMs(kPollMs);
  }
  if (m_Streaming) return true;  // the ring serves any length
  const uint64_t samples = frames * static_cast<uint64_t>(m_Channels);
  std::unique_ptr<int16_t[]> capture(new (std::nothrow) int16_t[samples]);
  if (!capture) return Fail(RenderError::TooLong, "out of memory for the render");
  std::memcpy(capture.get(), m_Capture.get(), m_Captured.load(std::memory_order_relaxed) * sizeof(int16_t));
  m_Capture = std::move(capture);
  m_CaptureSamples = samples;
  return true;
}

bool CSongRenderer::WaitForOutput() {
  using Clock = std::chrono::steady_clock;
  uint64_t lastCaptured = 0, lastReported = 0;
  const uint64_t progressFrames = static_cast<uint64_t>(kProgressSeconds * m_SampleRate);
  Clock::time_point lastChange = Clock::now();
  for (;;) {
    if (m_Cancel.load(std::memory_order_relaxed)) return Fail(RenderError::Cancelled, "the render was cancelled");
    // Read before the count: a full buffer holds the longest output the
    // render can want, so once it is full the captured data decide.
    const bool full = m_Overflow.load(std::memory_order_acquire);
    const uint64_t captured = CapturedFrames();
    const uint64_t done = captured > m_OriginFrame ? captured - m_OriginFrame : 0;
    const int endTick = m_EndTick.load(std::memory_order_acquire);
    if (endTick > 0) m_SongEndFrame = static_cast<uint64_t>(endTick - kPlayTick) * m_BlockFrames;
    if (m_FixedFrames > 0 && done >= m_FixedFrames) {
      m_Frames = m_FixedFrames;
      if (endTick == 0 || m_SongEndFrame > m_Frames) m_SongEndFrame = 0;
      return true;
    }
    // A stream never lets go of a frame the tail scan has still to read.
    if (m_Streaming && m_FixedFrames == 0 && endTick > 0 && m_ScanFrame < m_SongEndFrame && m_Written > m_SongEndFrame)
      return Fail(RenderError::Stalled, "the render wrote past the song's end");
    if (m_FixedFrames == 0 && endTick > 0 && FindTailEnd(done)) return true;
    if (full) return Fail(RenderError::TooLong, "the render outgrew the room it was given");
    if (m_Streaming && !WriteUpTo(CertainFrames(done)))
      return Fail(RenderError::WriteFailed, m_OutputPath + ": cannot be written");
    const Clock::time_point now = Clock::now();
    if (captured != lastCaptured) {
      lastCaptured = captured;
      lastChange = now;
    } else if (now - lastChange > std::chrono::milliseconds(kStallMs)) {
      return Fail(RenderError::Stalled, "the audio engine stopped playing");
    }
    if (done >= lastReported + progressFrames) {
      lastReported = done;
      ReportProgress(done);
    }
    SleepMs(kPollMs);
  }
}

bool CSongRenderer::FindTailEnd(uint64_t done) {
  const uint64_t silence = MsToFrames(kSilenceMs, m_SampleRate);
  const uint64_t limit = m_SongEndFrame + MsToFrames(kMaxTailMs, m_SampleRate);
  m_ScanFrame = std::max(m_ScanFrame, m_SongEndFrame);
  for (; m_ScanFrame < done; ++m_ScanFrame) {
    if (m_ScanFrame >= limit) break;
    const int16_t* frame = FrameAt(m_ScanFrame);
    bool silent = std::abs(frame[0]) <= kSilenceLevel && (m_Channels == 1 || std::abs(frame[1]) <= kSilenceLevel);
    if (!silent) {
      m_InSilence = false;
      continue;
    }
    if (!m_InSilence) {
      m_InSilence = true;
      m_SilentFrom = m_ScanFrame;
    }
    if (m_ScanFrame + 1 - m_SilentFrom >= silence) {
      m_Frames = m_ScanFrame + 1;
      return true;
    }
  }
  if (m_ScanFrame < limit) return false;
  m_Frames = limit;
  return true;
}

uint64_t CSongRenderer::CertainFrames(uint64_t done) const {
  if (m_FixedFrames > 0) return std::min(done, m_FixedFrames);
  // Every frame the tail scan has passed is in the output, however it ends.
  if (m_EndTick.load(std::memory_order_acquire) > 0) return std::min(done, m_ScanFrame);
  // Before the song's end is known, the frames before the song's length are
  // in the output: playback passes the end a block or so after it.
  const uint64_t hold = kHoldBlocks * m_BlockFrames;
  const uint64_t before = m_ExpectedFrames > hold ? m_ExpectedFrames - hold : 0;
  return std::min(done, before);
}

bool CSongRenderer::WriteUpTo(uint64_t end) {
  const uint64_t channels = static_cast<uint64_t>(m_Channels);
  while (m_Written < end) {
    const uint64_t sample = ((m_OriginFrame + m_Written) * channels) % m_CaptureSamples;
    const uint64_t frames = std::min(end - m_Written, (m_CaptureSamples - sample) / channels);
    if (!m_Stream.Append(m_Capture.get() + sample, frames)) return false;
    m_Written += frames;
    m_Released.store((m_OriginFrame + m_Written) * channels, std::memory_order_release);
  }
  return true;
}

bool CSongRenderer::WriteWav(const std::string& path) {
  if (!m_Capture || !CWavWriter::Write(path, Samples(), m_Frames, m_Channels, m_SampleRate))
    return Fail(RenderError::WriteFailed, path + ": cannot be written");
  return true;
}

void CSongRenderer::ReportProgress(uint64_t done) {
  if (m_Progress) m_Progress(m_ProgressContext, done, m_ExpectedFrames);
}
