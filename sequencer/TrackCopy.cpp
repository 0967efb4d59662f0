/*
 * Copies selected notes and controller points between track sets, calculating in 64-bit ticks and
 * narrowing to int only when a record is stored or a tick returned. CopySelection fills a cleared
 * set, optionally shifted towards tick 0, and PasteTracks adds the contents of such a set at an
 * offset. Both mark what they store as selected, which PasteTracks depends on, since it takes only
 * selected records from its source.
 */
#include "sequencer/TrackCopy.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "sequencer/TrackSet.h"

namespace {
// The earliest selected note start and point time of src, in ticks; false when nothing is selected.
bool EarliestSelected(const CTrackSet& src, int64_t* earliest) {
  bool any = false;
  int64_t first = std::numeric_limits<int64_t>::max();
  for (int t = 0; t < kTrackCount; ++t) {
    int cursor = 0;
    // Both arrays are ordered, so the first selected record of a track is its earliest.
    if (const NoteRecord* note = src.NextSelectedNote(t, &cursor)) {
      first = std::min<int64_t>(first, note->m_Start);
      any = true;
    }
    // The note search has moved the cursor, so the point search must restart at 0.
    cursor = 0;
    if (const ControllerRecord* point = src.NextSelectedController(t, &cursor)) {
      // Points are placed in steps, notes in ticks: position 3 at resolution 120 compares as tick
      // 360.
      first = std::min<int64_t>(first, static_cast<int64_t>(point->m_Position) * src.m_Resolution);
      any = true;
    }
  }
  *earliest = first;
  return any;
}

// Saturates at the int limits, where a plain cast could wrap to the other sign.
int ClampTick(int64_t ticks) {
  return static_cast<int>(std::clamp<int64_t>(ticks, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

bool SelectedSpan(const CTrackSet& src, int64_t* first, int64_t* end) {
  if (!EarliestSelected(src, first)) return false;
  int64_t last = *first;
  for (int t = 0; t < kTrackCount; ++t) {
    int cursor = 0;
    while (const NoteRecord* note = src.NextSelectedNote(t, &cursor))
      last = std::max<int64_t>(last, static_cast<int64_t>(note->m_Start) + note->m_Length);
    cursor = 0;
    // A point has no length, so it counts as one tick: alone at tick 360 it spans 360 to 361.
    while (const ControllerRecord* point = src.NextSelectedController(t, &cursor))
      last = std::max<int64_t>(last, static_cast<int64_t>(point->m_Position) * src.m_Resolution + 1);
  }
  *end = last;
  return true;
}

int CopySelection(const CTrackSet& src, CTrackSet& dst, int gridTicks, bool rebase) {
  // src and dst must be different sets, or this would wipe the selection before it is read.
  dst.ClearAll();
  int64_t base = 0;
  if (rebase && EarliestSelected(src, &base) && gridTicks > 0) {
    // Rounds down to the grid: 1000 with a grid of 384 leaves 232, so base is 768 and that note
    // lands at 232.
    base -= static_cast<int64_t>(static_cast<uint64_t>(base) % static_cast<uint64_t>(gridTicks));
  }
  for (int t = 0; t < kTrackCount; ++t) {
    bool copied = false;
    int cursor = 0;
    while (const NoteRecord* note = src.NextSelectedNote(t, &cursor)) {
      const int64_t start = static_cast<int64_t>(note->m_Start) - base;
      if (NoteRecord* copy = dst.AddNote(t, note->m_Pitch, ClampTick(start), ClampTick(start + note->m_Length),
                                         note->m_Velocity)) {
        copy->m_Flags |= NOTE_SELECTED;
        copied = true;
      }
    }
    if (copied) dst.SortNotes(t);
    cursor = 0;
    while (const ControllerRecord* point = src.NextSelectedController(t, &cursor)) {
      const int64_t tick = static_cast<int64_t>(point->m_Position) * src.m_Resolution - base;
      if (tick < 0) continue;
      if (ControllerRecord* copy = dst.SetController(t, point->m_Param, point->m_Target, ClampTick(tick),
                                                     point->m_Value)) {
        copy->m_CtlFlags |= CONTROLLER_SELECTED;
      }
    }
  }
  return ClampTick(base);
}

int PasteTracks(CTrackSet& dst, const CTrackSet& src, int offsetTicks, int trackOffset, int targetTrack) {
  int64_t end = 0;
  for (int i = 0; i < kTrackCount; ++i) {
    // targetTrack counts from 1: 3 merges all source tracks into index 2, while 0 with trackOffset
    // 2 sends track 1 to 3.
    const int track = targetTrack != 0 ? targetTrack - 1 : trackOffset + i;
    bool added = false;
    int cursor = 0;
    while (const NoteRecord* note = src.NextSelectedNote(i, &cursor)) {
      const int64_t start = static_cast<int64_t>(offsetTicks) + note->m_Start;
      // Measured before the skip below, so a note left out still counts towards the returned end.
      end = std::max<int64_t>(end, static_cast<int64_t>(note->m_Start) + note->m_Length);
      if (start < 0) continue;
      if (NoteRecord* copy = dst.AddNote(track, note->m_Pitch, ClampTick(start), ClampTick(start + note->m_Length),
                                         note->m_Velocity)) {
        copy->m_Flags |= NOTE_SELECTED;
        added = true;
      }
    }
    if (added) dst.SortNotes(track);
  }
  for (int i = 0; i < kTrackCount; ++i) {
    const int track = targetTrack != 0 ? targetTrack - 1 : trackOffset + i;
    int cursor = 0;
    while (const ControllerRecord* point = src.NextSelectedController(i, &cursor)) {
      // Scaling by the destination's resolution keeps the point's distance in steps.
      const int64_t tick = static_cast<int64_t>(point->m_Position) * dst.m_Resolution;
      end = std::max(end, tick);
      if (ControllerRecord* copy = dst.SetController(track, point->m_Param, point->m_Target,
                                                     ClampTick(offsetTicks + tick), point->m_Value)) {
        copy->m_CtlFlags |= CONTROLLER_SELECTED;
      }
    }
  }
  // Offset 960 and a latest end of 480 give 1440; an empty source gives the offset itself.
  return ClampTick(offsetTicks + end);
}
