#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/MixWorkers.h"
#include "audio/WavStream.h"
#include "sequencer/TrackSet.h"

// What to render and how.
struct RenderOptions {
  std::string input;       // a song file or a Standard MIDI File
  bool byChannel = false;  // MIDI files: sort the notes by MIDI channel instead of by track
  // MIDI files: by channel, with the file's programs, mixer settings,
  // expression, pedal and drum notes (wins over byChannel)
  bool generalMidi = false;
  int sampleRate = 44100;  // 44100 or 22050
  bool stereo = true;
  // Exact output length in seconds; 0 renders the song, then its tail until
  // the output has been silent for half a second (at most 10 s of tail).
  double seconds = 0.0;
  // Threads that render the channel strips of each block: 1 renders on the
  // engine's mixing thread alone, 0 takes one per processor (at most 16). The
  // samples are the same whatever the count.
  int threads = 1;
  // Exact output length in frames, for stems as long as their mix; wins
  // over seconds. At most the longest song and tail a render holds.
  uint64_t frames = 0;
  // -1 renders the mix; 0..15 renders that channel's stem: its strip alone,
  // without the metronome, the other channels played but kept out.
  int stemChannel = -1;
};

// What a render learned of the song's tracks once it was loaded.
struct RenderedTrack {
  bool hasNotes = false;
  bool muted = false;      // the strip's own mute as the song left it
  int instrumentType = 0;  // INSTRUMENT_*
  std::string name;        // empty when the track has none
};

// Why a render failed.
enum class RenderError {
  None,
  BadOptions,
  CannotOpen,    // missing or unreadable input
  UnknownInput,  // neither a song file nor a Standard MIDI File
  LoadFailed,    // a song file that does not load
  ImportFailed,  // a MIDI file that cannot be read
  TooLong,       // the song lasts longer than a render can hold
  NoEngine,      // the audio engine did not start
  Stalled,       // the engine stopped producing blocks
  WriteFailed,
  Cancelled,     // Cancel was called while the render ran
};

// Renders a song or a MIDI file to 16-bit PCM through the studio itself: the
// real engine on the null output device and the virtual clock, the studio's
// transport, sequencer, song loader and MIDI import. The mixing thread's own
// loop makes every block, so the result is the sound the studio plays, and
// the same input and options give the same samples on every run.
//
// Uses the studio's global song, transport, sequencer and engine: main
// thread only, one render at a time, never while the studio runs.
class CSongRenderer {
public:
  static constexpr int kMaxSeconds = 3600;      // longest output a render holds
  static constexpr int kSilenceMs = 500;        // the tail ends after this much silence
  // Samples within +-16 (-66 dBFS) count as silence: the integer feedback
  // loops of the delays and reverbs settle into a hum of a few steps that
  // never reaches zero, and would otherwise pad every render to the limit.
  static constexpr int kSilenceLevel = 16;
  static constexpr int kMaxTailMs = 10000;      // or after this much tail at the most
  static constexpr int kStallMs = 10000;        // real time without a new block before giving up

  // Called on the render's thread now and then: frames made so far and the
  // frames the song itself lasts (0 until known).
  using Progress = void (*)(void* context, uint64_t framesDone, uint64_t framesExpected);

  CSongRenderer() = default;
  CSongRenderer(const CSongRenderer&) = delete;
  CSongRenderer& operator=(const CSongRenderer&) = delete;

  void SetProgress(Progress progress, void* context) {
    m_Progress = progress;
    m_ProgressContext = context;
  }
  // Ends the render under way as failed with RenderError::Cancelled; its WAV
  // file is not made. Safe from the progress callback.
  void Cancel() { m_Cancel.store(true, std::memory_order_relaxed); }

  // False with Error() and Message() telling why.
  bool Render(const RenderOptions& options);
  // Writes the last render as a WAV file (whole or not at all).
  bool WriteWav(const std::string& path);
  // Renders straight into a WAV file, holding only a second or so of output
  // in memory whatever the length; the file appears under `path` only when
  // the render succeeded (Samples() then stays empty).
  bool RenderToWav(const RenderOptions& options, const std::string& path);

  // Interleaved samples of the last render; song position 0 is frame 0.
  const int16_t* Samples() const { return m_Capture ? m_Capture.get() + m_OriginFrame * m_Channels : nullptr; }
  uint64_t Frames() const { return m_Frames; }
  int Channels() const { return m_Channels; }
  int SampleRate() const { return m_SampleRate; }
  // The frame at which playback passed the song end (0 with a fixed length
  // that ended first).
  uint64_t SongEndFrame() const { return m_SongEndFrame; }
  RenderError Error() const { return m_Error; }
  const std::string& Message() const { return m_Message; }
  // Status lines the studio would have shown while loading ("Missing Patch: ...").
  const std::vector<std::string>& Warnings() const { return m_Warnings; }
  // The tracks of the song of the last render (channel 0..15).
  const RenderedTrack& Track(int channel) const { return m_Tracks[channel & 15]; }

private:
  class CRenderSlots;
  class CImportHost;

  bool Fail(RenderError error, const std::string& message);
  void ResetState(const RenderOptions& options);
  // Starts the engine and puts the song in place before its first mix.
  bool Start(const RenderOptions& options, CRenderSlots& slots);
  bool LoadInput(const RenderOptions& options, CRenderSlots& slots);
  void NoteTracks(const CRenderSlots& slots);
  // Sizes the capture for the song just loaded; false when it is too long.
  bool SizeCapture();
  // Waits until the captured output holds everything the render needs.
  bool WaitForOutput();
  // Scans newly captured frames for the end of the tail; true once found.
  bool FindTailEnd(uint64_t done);
  uint64_t CapturedFrames() const;
  void ReportProgress(uint64_t done);

  bool RenderWith(const RenderOptions& options);
  // The render runs on the engine with the output and clock of its own; what
  // the caller had (a studio, a test's capture) is put back afterwards.
  struct CallerOutput;
  CallerOutput TakeOutput();
  void GiveBackOutput(const CallerOutput& caller);
  static void CaptureSink(void* context, const int16_t* samples, uint32_t count);
  void StreamSink(const int16_t* samples, uint32_t count);
  // The samples of a song frame (position 0 = frame 0) in the capture.
  const int16_t* FrameAt(uint64_t frame) const;
  // Streams the frames before `end` that are not written yet; false when the
  // file cannot take them.
  bool WriteUpTo(uint64_t end);
  // The frames the stream may write now: those that will be in the output
  // whatever the tail scan decides.
  uint64_t CertainFrames(uint64_t done) const;
  static void TickHook(void* context);
  void OnTick();

  // The captured output. Its size is fixed before the device may call the
  // sink again; the sink only writes below it and never allocates.
  std::unique_ptr<int16_t[]> m_Capture;
  uint64_t m_CaptureSamples = 0;
  std::atomic<uint64_t> m_Captured{0};  // samples written by the sink
  std::atomic<bool> m_Overflow{false};
  // Streaming: the capture is a ring of m_CaptureSamples; the writer has
  // taken every sample below m_Released, which the sink may overwrite.
  bool m_Streaming = false;
  std::string m_OutputPath;
  std::atomic<uint64_t> m_Released{0};
  uint64_t m_Written = 0;  // song frames in the stream
  CWavStream m_Stream;
  CMixWorkers m_Workers;
  // A render's own clipboard: the song file and the import need one, and
  // the studio's stays as the user left it.
  CTrackSet m_Clipboard;

  std::atomic<int> m_Ticks{0};        // sequencer ticks since the engine started
  std::atomic<bool> m_Armed{false};   // the song is in place and may be played
  std::atomic<int> m_EndTick{0};      // the tick at which playback passed the song end
  std::atomic<bool> m_Finished{false};  // the output is complete; later blocks are thrown away
  std::atomic<bool> m_Cancel{false};

  int m_SampleRate = 44100;
  int m_Channels = 2;
  unsigned m_BlockFrames = 0;
  unsigned m_FirstPassFrames = 0;
  uint64_t m_OriginFrame = 0;  // the captured frame that holds song position 0
  uint64_t m_Frames = 0;
  uint64_t m_SongEndFrame = 0;
  uint64_t m_ExpectedFrames = 0;
  uint64_t m_FixedFrames = 0;
  // Tail scan, in frames from song position 0.
  uint64_t m_ScanFrame = 0;
  uint64_t m_SilentFrom = 0;
  bool m_InSilence = false;

  RenderedTrack m_Tracks[16];
  RenderError m_Error = RenderError::None;
  std::string m_Message;
  std::vector<std::string> m_Warnings;
  Progress m_Progress = nullptr;
  void* m_ProgressContext = nullptr;
};
