#pragma once
#include <cstdint>

#include "platform/RelaxedAtomic.h"

// Play states.
constexpr int TRANSPORT_STOPPED = 1;
constexpr int TRANSPORT_PLAYING = 2;
constexpr int TRANSPORT_REWINDING = 3;
constexpr int TRANSPORT_FORWARDING = 4;
constexpr int TRANSPORT_PAUSED = 5;

// What Tick reports.
constexpr int TICK_NOTHING = 0;
constexpr int TICK_REWOUND_TO_START = 1;
constexpr int TICK_FORWARDED_TO_END = 2;
constexpr int TICK_PASSED_SONG_END = 3;
constexpr int TICK_LOOP_JUMP = 4;
constexpr int TICK_NEW_BEAT = 5;
constexpr int TICK_NEW_BAR = 6;

// Markers of the ruler.
constexpr int MARKER_NONE = 0;
constexpr int MARKER_LOOP_START = 1;
constexpr int MARKER_LOOP_END = 2;
constexpr int MARKER_SONG_END = 3;

// Snap modes.
constexpr int SNAP_DOWN = 0;
constexpr int SNAP_UP = 1;
constexpr int SNAP_NEAREST = 2;

// The song's clock and play state: tempo, metre, grid, the play position,
// loop region and song end, and the mapping between ticks and ruler pixels.
// A tick is a millisecond of playback; a step is a 32nd note.
//
// The main thread changes settings and the play state; the mixing thread
// runs Tick. Everything Tick touches is a relaxed atomic word, read afresh
// at the next tick. The ruler clock, grid sizes and texts are main-thread only.
class CTransport {
public:
  static constexpr int kMinTempo = 30;   // BPM; 250 ticks per step
  static constexpr int kMaxTempo = 500;  // BPM; 15 ticks per step
  // The metre's ends: a bar's ticks (beats x steps x ticks per step) then
  // stays far inside 32 bits.
  static constexpr int kMaxBeatsPerBar = 64;
  static constexpr int kMaxStepsPerBeat = 64;
  static constexpr int kScrubIntervalMs = 10;
  static constexpr int kMaxZoom = 6;  // pixels per step at the closest zoom
  static constexpr int kMarkerWidth = 7;         // pixels
  static constexpr int kSongEndMarkerGrace = 3;  // pixels either side

  CTransport();

  // Start-up settings: zoom 3, 140 BPM, grid "1/4", song end 12 bars of 32 steps.
  void ApplyStartupDefaults();

  // Rescales the loop, position and song end to whole steps at the new tempo.
  // Tempos outside 30..500 BPM are brought into that range.
  void SetTempo(int bpm);
  static constexpr int kDefaultBeatsPerBar = 4;
  // Both are brought into 1..64.
  void SetBeatsPerBar(int beats);
  void SetStepsPerBeat(int steps);
  int SetGrid(int type);  // returns the previous type
  // A zoom of whole pixels a step (1 to kMaxZoom); back to one step a pixel or less.
  void SetZoom(int pixelsPerStep);
  // The closest zoom at which ticks 0..endTicks fit the view's width: whole
  // pixels a step, or below one pixel a step, whole steps a pixel. The view
  // then starts at 0.
  void FitToView(int endTicks);
  // Ticks a pixel stands for, as a step's ticks times steps a pixel over pixels a step.
  int64_t TicksPerPixelNumerator() const { return static_cast<int64_t>(m_TicksPerStep) * m_StepsPerPixel; }
  void SetView(int width, int height);
  void SetSongEnd(int ticks);
  // SetSongEnd plus the scroll range of the song's horizontal scroll bar.
  void ApplySongEnd(int ticks);
  void SetLoopMode(bool on) { m_LoopMode = on; }
  void SetLoop(int start, int end);
  void SetMarker(int which, int ticks);
  int HitMarker(int x) const;
  void Locate(int ticks);
  // The user moved the play position: while the clock runs it carries on
  // from there, and the events are sought again.
  void JumpTo(int ticks);
  void SetViewStart(int ticks);
  void ScrollRight();
  void ScrollLeft();

  void Play();
  void Pause();
  void Stop();
  void ReturnToZero();
  void GoToEnd();
  void StartRewind();
  void StartForward();
  // Advances the clock; one of the TICK_* codes.
  int Tick();

  // Mixing thread, after a tick that reported a new beat or bar: how many
  // ticks the position is past the beat's own time.
  int BeatLeadMs() const { return m_BeatLead; }

  // How far what is heard lags behind the position being mixed, in ticks:
  // while a device plays in real time, the output latency at the last block
  // (see CAudioClock::HeardLagMs); otherwise none. The playhead and the
  // position text show what is heard.
  int HeardDelay() const;
  // The song position being heard now: while playing, the position less the
  // delay, still in the previous pass just after a loop jump, and never
  // before where playback started; otherwise the position.
  int HeardPosition() const { return HeardPositionAgo(0); }
  // The same `ms` milliseconds ago (a note that waited for the next block
  // was played against what was heard when it arrived). The age counts only
  // while a device plays in real time: on the virtual clock the song does
  // not follow the wall clock.
  int HeardPositionAgo(int ms) const;

  // Asks the mixing thread to move the event cursor to the play position as
  // it is now, before it next delivers events. Play, resume and relocations ask too.
  void RequestSeek();
  // Mixing thread: true (with the position to seek to) once per request.
  bool TakeSeekRequest(int* ticks);

  int TicksToX(int ticks) const;
  int XToTicks(int x) const;
  int PixelsToTicks(int pixels) const;
  int TicksToGridUnits(int ticks) const;
  int GridUnitTicks() const { return m_TicksPerStep * m_GridSteps; }
  int BarTicks() const { return m_BeatsPerBar * m_StepsPerBeat * m_TicksPerStep; }
  int Snap(int ticks, int mode) const;
  bool GetPlayheadX(int* x) const;
  // Loop mode with a region that has room to play.
  bool LoopActive() const;

  // Ruler clock; both return line flags: 2 bar, 1 beat, plus 128 on a grid line.
  int SetClock(int ticks);
  int StepClock();
  const char* GetPositionText();
  const char* GetGridName() const;
  const char* GetMeterName() const;
  const char* GetTempoText() const { return m_TempoText; }
  int GetState() const;
  int ScrollRangeSteps() const { return m_ScrollRangeSteps; }

  char m_PositionText[24] = {};
  RelaxedAtomic<int> m_Tempo{100};
  RelaxedAtomic<int> m_BeatsPerBar{kDefaultBeatsPerBar};
  RelaxedAtomic<int> m_StepsPerBeat{8};
  int m_GridSteps = 32;
  int m_Bar = 0, m_Beat = 0, m_Step = 0, m_StepCount = 0;  // ruler clock
  RelaxedAtomic<int> m_TicksPerStep{75};
  RelaxedAtomic<bool> m_LoopMode{false};
  bool m_ShowGridLines = false;
  // Stored with release and read with acquire, so that a tick that sees a
  // new play state also sees the seek request made before it.
  std::atomic<int> m_State{TRANSPORT_STOPPED};
  RelaxedAtomic<int> m_PixelsPerStep{3};
  // Above 1 only while zoomed out beyond one pixel a step (m_PixelsPerStep is then 1).
  RelaxedAtomic<int> m_StepsPerPixel{1};
  int m_ViewWidth = 0, m_ViewHeight = 0;
  RelaxedAtomic<int> m_VisibleTicks{0};
  RelaxedAtomic<int> m_SongEnd{0};
  RelaxedAtomic<bool> m_Running{false};
  RelaxedAtomic<bool> m_Follow{false};
  RelaxedAtomic<int> m_StartTime{0};  // tick count at which position 0 would have been
  RelaxedAtomic<int> m_LoopStart{0}, m_LoopEnd{0};
  RelaxedAtomic<int> m_ViewStart{0};
  RelaxedAtomic<int> m_Position{0};
  RelaxedAtomic<int> m_PlayheadX{0};
  int m_GridType = 0;
  RelaxedAtomic<int> m_LastBeat{-1};
  int m_GridTicks = 0, m_GridPixels = 0;
  int m_GridLineY = 0, m_GridLineHeight = 0;
  char m_TempoText[16] = {};

private:
  void SetState(int state);
  void UpdateTicksPerStep();
  void UpdateVisibleTicks();
  void UpdatePlayheadX();
  void RecomputeGrid() { SetGrid(m_GridType); }
  int Now() const;

  // Where the stretch of playback being heard began: playback started or
  // moved there, or (m_Looped) the loop jumped back there.
  void BeginHeardStretch(int ticks, bool looped);

  RelaxedAtomic<int> m_BeatLead{0};
  RelaxedAtomic<int> m_StretchStart{0};
  RelaxedAtomic<bool> m_Looped{false};
  RelaxedAtomic<int> m_ScrubStamp{0};  // tick count of the last scrub step, shared by both directions
  std::atomic<bool> m_SeekRequest{false};
  RelaxedAtomic<int> m_SeekTarget{0};  // ticks
  int m_ScrollRangeSteps = 0;
};

// The studio's transport.
extern CTransport g_Transport;
