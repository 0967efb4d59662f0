/*
 * Derives the play position from elapsed time instead of counting it up: Tick subtracts
 * m_StartTime from the current clock, so starting, resuming, jumping and looping all work by
 * choosing a new m_StartTime. Positions are kept in ticks, and m_TicksPerStep links them to steps,
 * beats, the grid and, together with the zoom, to pixels. A change of tempo or zoom therefore has
 * to refresh the values computed from it. Main-thread calls pass relocations to the mixing thread
 * through a seek request, which TakeSeekRequest consumes. Tick moves the position and reports at
 * most one event per call.
 */
#include "sequencer/Transport.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/AudioClock.h"
#include "platform/Clock.h"

CTransport g_Transport;

namespace {
constexpr int kStartupZoom = 3;
constexpr int kStartupTempo = 140;
constexpr int kStartupGrid = 3;
constexpr int kStartupSongEndSteps = 12 * 32;
constexpr int kMaxGridType = 6;
constexpr int kStepsPerGridBar = 32;  // grid steps and pixels follow a 32-step bar

// Integer quotient of two ticks values taken as unsigned words.
int UnsignedDivide(int value, int divisor) {
  return static_cast<int>(static_cast<unsigned>(value) / static_cast<unsigned>(divisor));
}
int UnsignedRemainder(int value, int divisor) {
  return static_cast<int>(static_cast<unsigned>(value) % static_cast<unsigned>(divisor));
}
// Tick counts wrap like any 32-bit counter, so differences are taken in unsigned words.
int TickDifference(int later, int earlier) {
  // A clock that wrapped between the two readings still gives the right distance: from 4294967291
  // to 5 is 10.
  return static_cast<int>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}
}  // namespace

CTransport::CTransport() {
  UpdateTicksPerStep();
  SetGrid(0);
  std::snprintf(m_TempoText, sizeof m_TempoText, "%d BPM", m_Tempo.load());
}

// The order matters: the grid and the song end are both computed from the ticks per step that
// SetTempo sets. At 54 ticks a step the song end becomes 384 * 54 = 20736.
void CTransport::ApplyStartupDefaults() {
  SetZoom(kStartupZoom);
  SetTempo(kStartupTempo);
  SetGrid(kStartupGrid);
  ApplySongEnd(kStartupSongEndSteps * m_TicksPerStep);
}

// While a device plays in real time the song follows the frames mixed;
// otherwise (renders on the virtual clock, no engine) the tick count.
int CTransport::Now() const {
  return static_cast<int>(CAudioClock::IsRunning() ? CAudioClock::NowMs() : GetTickCount());
}

// Sets the floor that HeardPositionAgo applies. The looped flag tells it whether sound from before
// this point belongs to the end of the loop or to nothing at all.
void CTransport::BeginHeardStretch(int ticks, bool looped) {
  m_StretchStart = ticks;
  m_Looped = looped;
}

int CTransport::HeardDelay() const {
  return CAudioClock::IsRunning() ? static_cast<int>(CAudioClock::HeardLagMs()) : 0;
}

int CTransport::HeardPositionAgo(int ms) const {
  const int position = m_Position;
  if (!m_Running) return position;
  const int age = CAudioClock::IsRunning() ? std::max(0, ms) : 0;
  const int heard = position - HeardDelay() - age;
  const int start = m_StretchStart;
  if (heard >= start) return heard;
  // Just after a loop jump the listener still hears the end of the previous pass. With a loop of
  // 1000 to 5000, position 1050 and a delay of 200, heard is 850, which maps to 850 + 4000 = 4850.
  if (m_Looped) return std::max(0, heard + (m_LoopEnd - m_LoopStart));
  // After a plain start nothing earlier was playing, so the result waits at the start until the
  // delay has passed.
  return std::min(start, position);
}

int CTransport::GetState() const { return m_State.load(std::memory_order_acquire); }

void CTransport::SetState(int state) { m_State.store(state, std::memory_order_release); }

void CTransport::UpdateTicksPerStep() {
  // The quotient is taken in single precision and rounded, halves upward.
  float ticks = static_cast<float>(60000.0 / (static_cast<double>(m_Tempo) * m_StepsPerBeat));
  // At 140 BPM and 8 steps a beat, 60000 / 1120 is 53.57, so a step lasts 54 ticks. The lower
  // bound of 1 keeps the value usable as a divisor.
  m_TicksPerStep = std::max(1, static_cast<int>(static_cast<double>(ticks) + 0.5));
}

void CTransport::UpdateVisibleTicks() {
  m_VisibleTicks = static_cast<int>(static_cast<int64_t>(m_ViewWidth) * TicksPerPixelNumerator() / m_PixelsPerStep);
}

void CTransport::UpdatePlayheadX() { m_PlayheadX = TicksToX(HeardPosition()); }

void CTransport::SetTempo(int bpm) {
  // The places are converted to steps with the old step length before UpdateTicksPerStep replaces
  // it. Going from 100 to 140 BPM, a loop start of 7500 ticks is step 100 at 75 ticks a step and
  // becomes 5400 at 54. A part of a step is dropped.
  int oldTicks = m_TicksPerStep;
  int loopStartSteps = UnsignedDivide(m_LoopStart, oldTicks);
  int loopEndSteps = UnsignedDivide(m_LoopEnd, oldTicks);
  int positionSteps = m_Position / oldTicks;
  int songEndSteps = m_SongEnd / oldTicks;

  m_Tempo = std::clamp(bpm, kMinTempo, kMaxTempo);
  UpdateTicksPerStep();
  std::snprintf(m_TempoText, sizeof m_TempoText, "%d BPM", m_Tempo.load());
  UpdateVisibleTicks();
  int ticks = m_TicksPerStep;
  m_LoopStart = static_cast<int>(static_cast<int64_t>(loopStartSteps) * ticks);
  m_LoopEnd = static_cast<int>(static_cast<int64_t>(loopEndSteps) * ticks);
  m_Position = static_cast<int>(static_cast<int64_t>(positionSteps) * ticks);
  m_SongEnd = static_cast<int>(static_cast<int64_t>(songEndSteps) * ticks);
  RecomputeGrid();
}

void CTransport::SetBeatsPerBar(int beats) {
  m_BeatsPerBar = std::clamp(beats, 1, kMaxBeatsPerBar);
  UpdateTicksPerStep();
}

void CTransport::SetStepsPerBeat(int steps) {
  m_StepsPerBeat = std::clamp(steps, 1, kMaxStepsPerBeat);
  UpdateTicksPerStep();
}

// Each type above 1 halves the one before. Type 3 at 54 ticks a step, 8 steps a beat, 4 beats a
// bar and zoom 3 gives 1728 >> 2 = 432 ticks, 96 >> 2 = 24 pixels and 8 steps. A type outside 0 to
// 6 is stored but leaves the sizes as they were.
int CTransport::SetGrid(int type) {
  int previous = m_GridType;
  m_GridType = type;
  if (type == 0) {
    // Zero ticks turns snapping off, because Snap then returns its input. m_GridSteps stays
    // nonzero since the ruler clock divides by it.
    m_GridTicks = 0;
    m_GridPixels = 0;
    m_GridSteps = kStepsPerGridBar;
  } else if (type >= 1 && type <= kMaxGridType) {
    int shift = type - 1;
    m_GridTicks = (m_TicksPerStep * m_StepsPerBeat * m_BeatsPerBar) >> shift;
    m_GridPixels = ((m_PixelsPerStep * kStepsPerGridBar) >> shift) / m_StepsPerPixel;
    m_GridSteps = kStepsPerGridBar >> shift;
  }
  return previous;
}

void CTransport::FitToView(int endTicks) {
  // Rounded up, so that a partly used last step still fits in the view.
  const int64_t steps = std::max<int64_t>(1, (static_cast<int64_t>(endTicks) + m_TicksPerStep - 1) / m_TicksPerStep);
  const int width = std::max(1, m_ViewWidth);
  if (steps <= width) {
    SetZoom(static_cast<int>(std::min<int64_t>(kMaxZoom, width / steps)));
  } else {
    // SetZoom resets m_StepsPerPixel to 1, so it has to come before the assignment below, and the
    // grid and visible ticks must then be computed again. For 2000 steps in 800 pixels the result
    // is 2799 / 800 = 3 steps a pixel. The upper limit keeps the ticks of one pixel within 32
    // bits.
    SetZoom(1);
    m_StepsPerPixel = static_cast<int>(std::min<int64_t>(INT32_MAX / std::max(1, m_TicksPerStep.load()),
                                                         (steps + width - 1) / width));
    RecomputeGrid();
    UpdateVisibleTicks();
  }
  SetViewStart(0);
}

void CTransport::SetZoom(int pixelsPerStep) {
  m_StepsPerPixel = 1;
  m_PixelsPerStep = std::clamp(pixelsPerStep, 1, kMaxZoom);
  RecomputeGrid();
  UpdateVisibleTicks();
  UpdatePlayheadX();
}

void CTransport::SetView(int width, int height) {
  m_ViewWidth = width;
  m_ViewHeight = height;
  UpdateVisibleTicks();
}

// Rounds down to a whole step: at 54 ticks a step, 1000 becomes 972.
void CTransport::SetSongEnd(int ticks) { m_SongEnd = ticks - UnsignedRemainder(ticks, m_TicksPerStep); }

void CTransport::ApplySongEnd(int ticks) {
  SetSongEnd(ticks);
  // A song shorter than the view scrolls nowhere (the unsigned quotient of a
  // negative span would be an enormous range).
  int64_t span = static_cast<int64_t>(ticks) + GridUnitTicks() - m_VisibleTicks;
  m_ScrollRangeSteps = span > 0 ? static_cast<int>(span / m_TicksPerStep) : 0;
}

void CTransport::SetLoop(int start, int end) {
  m_LoopStart = start;
  m_LoopEnd = end;
}

void CTransport::SetMarker(int which, int ticks) {
  switch (which) {
    case MARKER_LOOP_START: m_LoopStart = ticks; break;
    case MARKER_LOOP_END: m_LoopEnd = ticks; break;
    case MARKER_SONG_END: m_SongEnd = ticks; break;
    default: break;
  }
}

int CTransport::HitMarker(int x) const {
  // An empty loop has no markers to hit. The start marker reaches right from its tick and the end
  // marker left from its own, both inside the region; where they overlap the start wins, being
  // tested first.
  if (m_LoopStart != m_LoopEnd) {
    int startX = TicksToX(m_LoopStart);
    if (x - startX >= 0 && x - startX <= kMarkerWidth) return MARKER_LOOP_START;
    int endX = TicksToX(m_LoopEnd);
    if (endX - x >= 0 && endX - x <= kMarkerWidth) return MARKER_LOOP_END;
  }
  if (std::abs(x - TicksToX(m_SongEnd)) <= kSongEndMarkerGrace) return MARKER_SONG_END;
  return MARKER_NONE;
}

// Moves the position and the view but not m_StartTime, so while the clock runs the next Tick
// overwrites a position set only here. JumpTo is the call that also shifts the clock.
void CTransport::Locate(int ticks) {
  m_Position = ticks;
  if (m_Follow) {
    int viewStart = m_ViewStart;
    // The playhead stays on the window's last column, not just past it.
    if (static_cast<int64_t>(ticks) - viewStart >= m_VisibleTicks) {
      m_ViewStart = ticks - m_VisibleTicks + 1;
    } else if (ticks < viewStart) {
      m_ViewStart = ticks;
    }
  }
  UpdatePlayheadX();
}

void CTransport::JumpTo(int ticks) {
  BeginHeardStretch(ticks, false);
  Locate(ticks);
  if (m_Running) {
    // Chosen so that Tick's subtraction yields ticks at this moment. Clearing m_LastBeat makes the
    // beat landed on be reported even if it was the last one reported.
    m_StartTime = TickDifference(Now(), ticks);
    m_LastBeat = -1;
  }
  RequestSeek();
}

void CTransport::SetViewStart(int ticks) {
  m_ViewStart = ticks;
  UpdatePlayheadX();
}

void CTransport::ScrollRight() {
  int beat = m_StepsPerBeat * m_TicksPerStep;
  int viewStart = m_ViewStart + beat;
  // The last page ends at the song end; a song shorter than the view stays at 0.
  if (viewStart + m_VisibleTicks > m_SongEnd) viewStart = std::max(0, m_SongEnd - m_VisibleTicks);
  SetViewStart(viewStart);
}

void CTransport::ScrollLeft() {
  int beat = m_StepsPerBeat * m_TicksPerStep;
  SetViewStart(std::max(0, m_ViewStart - beat));
}

// Release and acquire: the tick that takes the request sees the target stored before it.
void CTransport::RequestSeek() {
  m_SeekTarget = m_Position;
  m_SeekRequest.store(true, std::memory_order_release);
}

bool CTransport::TakeSeekRequest(int* ticks) {
  // The exchange clears the request as it reads it. Several requests made before one take collapse
  // into a single seek to the latest target.
  if (!m_SeekRequest.exchange(false, std::memory_order_acquire)) return false;
  *ticks = m_SeekTarget;
  return true;
}

bool CTransport::LoopActive() const { return m_LoopMode && m_LoopEnd > m_LoopStart; }

void CTransport::Play() {
  // A loop end at or before its start would jump back on every tick.
  if (LoopActive()) m_Position = m_LoopStart;
  BeginHeardStretch(m_Position, false);
  m_StartTime = TickDifference(Now(), m_Position);
  m_Running = true;
  m_LastBeat = -1;
  RequestSeek();
  SetState(TRANSPORT_PLAYING);
}

// Works as a toggle: a paused transport resumes from m_Position, and one in another state becomes
// paused. Resuming keeps m_LastBeat, so going on within the same beat does not report that beat
// again.
void CTransport::Pause() {
  if (GetState() == TRANSPORT_PAUSED) {
    BeginHeardStretch(m_Position, false);
    m_StartTime = TickDifference(Now(), m_Position);
    m_Running = true;
    RequestSeek();
    SetState(TRANSPORT_PLAYING);
  } else {
    SetState(TRANSPORT_PAUSED);
    m_Running = false;
  }
}

void CTransport::Stop() {
  SetState(TRANSPORT_STOPPED);
  m_Running = false;
}

void CTransport::ReturnToZero() {
  m_Position = 0;
  // Reset here because Locate moves the view only when m_Follow is set.
  m_ViewStart = 0;
  m_Running = false;
  SetState(TRANSPORT_STOPPED);
  Locate(0);
  RequestSeek();
}

void CTransport::GoToEnd() {
  SetState(TRANSPORT_STOPPED);
  m_Running = false;
  Locate(m_SongEnd);
  RequestSeek();
}

void CTransport::StartRewind() { SetState(TRANSPORT_REWINDING); }

void CTransport::StartForward() { SetState(TRANSPORT_FORWARDING); }

int CTransport::Tick() {
  int now = Now();
  int state = GetState();
  if (m_Running) {
    Locate(TickDifference(now, m_StartTime));
  }
  int position = m_Position;
  int ticksPerStep = m_TicksPerStep;
  switch (state) {
    case TRANSPORT_PLAYING: {
      // Tested before the loop, so a position past the song end stops playback even when the loop
      // end has been passed too.
      if (position > m_SongEnd) {
        Stop();
        return TICK_PASSED_SONG_END;
      }
      if (LoopActive() && static_cast<unsigned>(position) >= static_cast<unsigned>(m_LoopEnd.load())) {
        // Restarts exactly at the loop start; ticks by which the position overshot the loop end
        // are not carried over.
        m_StartTime = TickDifference(now, m_LoopStart);
        m_LastBeat = -1;
        BeginHeardStretch(m_LoopStart, true);
        Locate(m_LoopStart);
        return TICK_LOOP_JUMP;
      }
      const int beatTicks = ticksPerStep * m_StepsPerBeat;
      int beat = position / beatTicks;
      if (beat != m_LastBeat) {
        m_LastBeat = beat;
        // With 432 ticks a beat, position 1000 is in beat 2 with a lead of 1000 - 864 = 136. The
        // lead tells how late this tick noticed the beat.
        m_BeatLead = position - beat * beatTicks;
        return beat % m_BeatsPerBar == 0 ? TICK_NEW_BAR : TICK_NEW_BEAT;
      }
      break;
    }
    case TRANSPORT_REWINDING: {
      if (position == 0) {
        SetState(TRANSPORT_STOPPED);
        return TICK_REWOUND_TO_START;
      }
      if (TickDifference(now, m_ScrubStamp) > kScrubIntervalMs) {
        // Goes to the step line before the position, or a full step back when already on one: with
        // 54 ticks a step, 1000 goes to 972 and then to 918.
        int back = UnsignedRemainder(position, ticksPerStep);
        if (back == 0) back = ticksPerStep;
        Locate(std::max(0, position - back));
        m_ScrubStamp = now;
      }
      break;
    }
    case TRANSPORT_FORWARDING: {
      if (position >= m_SongEnd) {
        SetState(TRANSPORT_STOPPED);
        return TICK_FORWARDED_TO_END;
      }
      if (TickDifference(now, m_ScrubStamp) > kScrubIntervalMs) {
        // Goes to the next step line, so 1000 becomes 1026, and a position already on a line
        // advances one whole step.
        Locate(position + ticksPerStep - UnsignedRemainder(position, ticksPerStep));
        m_ScrubStamp = now;
      }
      break;
    }
    default: break;
  }
  return TICK_NOTHING;
}

int CTransport::TicksToX(int ticks) const {
  return static_cast<int>((static_cast<int64_t>(ticks) - m_ViewStart) * m_PixelsPerStep / TicksPerPixelNumerator());
}

// Inverse of TicksToX up to rounding, since both divisions drop the fraction. At 54 ticks a step,
// zoom 3 and view start 0, tick 100 is pixel 5, and pixel 5 is tick 90.
int CTransport::XToTicks(int x) const {
  return m_ViewStart + static_cast<int>(static_cast<int64_t>(x) * TicksPerPixelNumerator() / m_PixelsPerStep);
}

int CTransport::PixelsToTicks(int pixels) const {
  return static_cast<int>(static_cast<int64_t>(pixels) * TicksPerPixelNumerator() / m_PixelsPerStep);
}

int CTransport::TicksToGridUnits(int ticks) const { return UnsignedDivide(ticks, m_TicksPerStep * m_GridSteps); }

int CTransport::Snap(int ticks, int mode) const {
  int grid = m_GridTicks;
  if (grid <= 0 || mode < SNAP_DOWN || mode > SNAP_NEAREST) return ticks;
  int remainder = UnsignedRemainder(ticks, grid);
  int down = ticks - remainder;
  if (mode == SNAP_DOWN || remainder == 0) return down;
  if (mode == SNAP_UP) return down + grid;
  // Halfway goes up: with a grid of 432, 1080 has remainder 216 and snaps to 1296, while 1000
  // snaps to 864.
  return remainder * 2 >= grid ? down + grid : down;
}

bool CTransport::GetPlayheadX(int* x) const {
  *x = m_PlayheadX;
  return *x >= 0 && *x < m_ViewWidth;
}

// Sets all counters from a position, which StepClock then advances step by step. With 54 ticks a
// step, 8 steps a beat and 4 beats a bar, 1728 ticks are 32 steps: bar 1, beat 0, step 0. That
// returns 2, plus 128 if the step count is a multiple of m_GridSteps.
int CTransport::SetClock(int ticks) {
  int steps = UnsignedDivide(ticks, m_TicksPerStep);
  m_StepCount = steps;
  m_Step = steps % m_StepsPerBeat;
  m_Bar = steps / (m_StepsPerBeat * m_BeatsPerBar);
  m_Beat = (steps / m_StepsPerBeat) % m_BeatsPerBar;
  int flags = (m_Step == 0) ? (m_Beat == 0 ? 2 : 1) : 0;
  if (m_StepCount % m_GridSteps == 0) flags += 128;
  return flags;
}

int CTransport::StepClock() {
  int flags = 0;
  if (++m_Step >= m_StepsPerBeat) {
    m_Step = 0;
    flags = 1;
    if (++m_Beat >= m_BeatsPerBar) {
      m_Beat = 0;
      ++m_Bar;
      flags = 2;
    }
  }
  ++m_StepCount;
  if (m_StepCount % m_GridSteps == 0) flags += 128;
  return flags;
}

const char* CTransport::GetPositionText() {
  // Overwrites the ruler clock, so a run of StepClock calls must not be interrupted by this one.
  // Bars are shown from 1, beats and steps from 0: step 18 of the song reads 1.2.02 in 4/4 with 8
  // steps a beat. The returned buffer is reused by the next call.
  SetClock(HeardPosition());
  std::snprintf(m_PositionText, sizeof m_PositionText, "%d.%d.%02d", m_Bar + 1, m_Beat, m_Step);
  return m_PositionText;
}

const char* CTransport::GetGridName() const {
  // Indexed by grid type; types 0 and 1 share a name although only type 1 snaps.
  static const char* const kNames[] = {"Bar", "Bar", "1/2", "1/4", "1/8", "1/16", "1/32"};
  return (m_GridType >= 0 && m_GridType <= kMaxGridType) ? kNames[m_GridType] : kNames[0];
}

const char* CTransport::GetMeterName() const {
  switch (m_BeatsPerBar) {
    case 4: return "4/4";
    case 3: return "3/4";
    default: return "2/4";
  }
}
