/*
 * Owns the note and controller records of a set of tracks and does the edits on them: adding,
 * deleting, sorting, selecting, quantizing and range searches. Slots below a track's count hold
 * heap records that the set deletes itself; slots past it are null. The halving searches need
 * sorted arrays, so code that appends out of order or moves a start must sort afterwards; AddNote
 * leaves that to its caller, SetController does it itself. Notes keep their times in ticks and in
 * steps, and SetResolution rebuilds the ticks from the steps. BuildEventList flattens all tracks
 * into one sorted event list.
 */
#include "sequencer/TrackSet.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/MessageBox.h"
#include "sequencer/FirstMinimumSort.h"

CTrackSet midi;
CTrackSet clipboard;

namespace {

// Grows a pointer array by its own size (at least one growth step): a new
// cleared array, the pointers copied, the old one freed. False (and nothing
// changed) without memory.
template <typename Record>
bool GrowArray(Record**& array, int& capacity, int count) {
  // The capacity goes 0, 1024, 2048, 4096: a fixed step at first, doubling after.
  const int step = std::max(capacity, CTrackSet::kArrayGrowth);
  if (capacity > INT32_MAX - step) return false;
  int grown = capacity + step;
  Record** fresh = new (std::nothrow) Record*[grown]();
  if (!fresh) return false;
  if (count > 0) std::copy(array, array + count, fresh);
  delete[] array;
  array = fresh;
  capacity = grown;
  return true;
}

template <typename Record>
void RemoveAt(Record** array, int& count, int index) {
  delete array[index];
  // Closes the gap and keeps the order: with 4 records and index 1, slots 2 and 3 move to 1 and 2,
  // and slot 3 becomes null.
  std::copy(array + index + 1, array + count, array + index);
  --count;
  array[count] = nullptr;
}

template <typename Record, typename Selected>
void RemoveSelected(Record** array, int& count, Selected selected) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (selected(array[i])) {
      delete array[i];
    } else {
      // kept never passes i, so survivors slide down in one pass, in order, and no unread slot is
      // overwritten.
      array[kept++] = array[i];
    }
  }
  std::fill(array + kept, array + count, nullptr);
  count = kept;
}

// Steps x ticks per step in single precision, truncated and kept within the
// field it is stored in.
uint32_t TicksFromSteps(float steps, int resolution, uint32_t limit) {
  float ticks = steps * static_cast<float>(resolution);
  // Written as a negated test so that a NaN also ends as 0.
  if (!(ticks >= 0.0f)) return 0;
  // The limit is tested before the cast because converting a float too large for uint32_t is
  // undefined. With 24 ticks per step, 2.6 steps give 62.4 and so 62 ticks.
  if (ticks >= static_cast<float>(limit)) return limit;
  return static_cast<uint32_t>(ticks);
}

constexpr int kMaxControllerPosition = 65535;  // steps; positions are 16 bits

const char kEventLimitText[] = "Waring: Exceeded Event List Limit Per Track";
const char kEventLimitCaption[] = "Build Event List";

}  // namespace

CTrackSet::~CTrackSet() {
  ClearAll();
  for (int t = 0; t < kTrackCount; ++t) {
    delete[] m_Notes[t];
    delete[] m_Controllers[t];
  }
}

bool CTrackSet::AllocateTracks(int resolution) {
  m_Resolution = std::max(1, resolution);
  ClearAll();
  for (int t = 0; t < kTrackCount; ++t) {
    delete[] m_Notes[t];
    delete[] m_Controllers[t];
    // Pointers and capacities are reset before growing, so that a failed allocation leaves a set
    // the destructor can still free.
    m_Notes[t] = nullptr;
    m_Controllers[t] = nullptr;
    m_NoteCapacity[t] = 0;
    m_ControllerCapacity[t] = 0;
    if (!GrowArray(m_Notes[t], m_NoteCapacity[t], 0)) return false;
    if (!GrowArray(m_Controllers[t], m_ControllerCapacity[t], 0)) return false;
  }
  return m_EventList.Allocate(CEventList::kInitialCapacity);
}

void CTrackSet::SetResolution(int resolution) {
  // A resolution below one tick per step has no meaning and would divide by zero.
  m_Resolution = std::max(1, resolution);
  // Only notes need new ticks: controller points store their position in steps.
  for (int t = 0; t < kTrackCount; ++t) {
    for (int i = 0; i < m_NoteCount[t]; ++i) {
      NoteRecord* note = m_Notes[t][i];
      note->m_Start = TicksFromSteps(note->m_StartSteps, m_Resolution, UINT32_MAX);
      note->m_Length = static_cast<uint16_t>(TicksFromSteps(note->m_LengthSteps, m_Resolution, kMaxLength));
    }
    // Notes that shared a start tick may part at the new resolution when their
    // steps differ (steps read from a file need not be whole ticks); the track
    // stays ordered by start. An ordered track is only checked, not moved.
    SortNotes(t);
  }
}

// Appends without sorting, so the caller must run SortNotes before a range search if the new start
// lies below an earlier one. An invalid track or a negative start also gives null.
NoteRecord* CTrackSet::AddNote(int track, int pitch, int start, int end, int velocity) {
  if (!ValidTrack(track) || start < 0 || TotalNotes() >= kMaxSongNotes) return nullptr;
  int& count = m_NoteCount[track];
  if (count == m_NoteCapacity[track] && !GrowArray(m_Notes[track], m_NoteCapacity[track], count)) {
    return nullptr;
  }
  NoteRecord* note = new (std::nothrow) NoteRecord();
  if (!note) return nullptr;
  // Every note lasts at least one step; lengths are 16-bit ticks.
  int64_t length = std::max<int64_t>(end, static_cast<int64_t>(start) + m_Resolution) - start;
  // With 24 ticks per step, start 48 and end 50 give a length of 24, the one-step minimum; an end
  // of 100 gives 52.
  length = std::min<int64_t>(length, kMaxLength);
  note->m_Pitch = static_cast<uint8_t>(pitch);
  note->m_Velocity = static_cast<uint8_t>(velocity);
  note->m_Length = static_cast<uint16_t>(length);
  note->m_Start = static_cast<uint32_t>(start);
  // Divided in double, since a float cannot hold every tick above 16777216 exactly.
  note->m_StartSteps = static_cast<float>(static_cast<double>(start) / m_Resolution);
  // This is an integer division: 52 ticks at 24 per step are stored as 2 steps.
  note->m_LengthSteps = static_cast<float>(length / m_Resolution);
  m_Notes[track][count++] = note;
  return note;
}

bool CTrackSet::ReserveNotes(int track, int count) {
  if (!ValidTrack(track)) return false;
  while (m_NoteCapacity[track] < count)
    if (!GrowArray(m_Notes[track], m_NoteCapacity[track], m_NoteCount[track])) return false;
  return true;
}

bool CTrackSet::ReserveControllers(int track, int count) {
  if (!ValidTrack(track)) return false;
  while (m_ControllerCapacity[track] < count)
    if (!GrowArray(m_Controllers[track], m_ControllerCapacity[track], m_ControllerCount[track])) return false;
  return true;
}

bool CTrackSet::DeleteNoteAt(int track, int index) {
  if (!ValidTrack(track) || index < 0 || index >= m_NoteCount[track]) return false;
  RemoveAt(m_Notes[track], m_NoteCount[track], index);
  return true;
}

bool CTrackSet::DeleteNote(int track, NoteRecord* note) {
  if (!ValidTrack(track)) return false;
  // Compared by address only, so a note that is not in this track is left untouched and gives
  // false.
  for (int i = 0; i < m_NoteCount[track]; ++i) {
    if (m_Notes[track][i] == note) return DeleteNoteAt(track, i);
  }
  return false;
}

void CTrackSet::DeleteSelectedNotes(int track) {
  if (!ValidTrack(track)) return;
  RemoveSelected(m_Notes[track], m_NoteCount[track],
                 [](const NoteRecord* n) { return (n->m_Flags & NOTE_SELECTED) != 0; });
}

void CTrackSet::DeleteSelectedControllers(int track) {
  if (!ValidTrack(track)) return;
  RemoveSelected(m_Controllers[track], m_ControllerCount[track],
                 [](const ControllerRecord* c) { return (c->m_CtlFlags & CONTROLLER_SELECTED) != 0; });
}

void CTrackSet::SortNotes(int track) {
  if (!ValidTrack(track)) return;
  FirstMinimumSort(m_Notes[track], m_NoteCount[track], [](const NoteRecord* n) { return n->m_Start; });
}

void CTrackSet::SortControllers(int track) {
  if (!ValidTrack(track)) return;
  FirstMinimumSort(m_Controllers[track], m_ControllerCount[track],
                   [](const ControllerRecord* c) { return c->m_Position; });
}

// The tick is signed and 64-bit because FindNotesInRange may pass a negative one, which as an
// unsigned value would read as a huge one. Starts 0, 24, 24, 48 and tick 24 give 1; tick 49 gives
// 4, the count. The caller must have checked the track.
int CTrackSet::FirstNoteFrom(int track, int64_t tick) const {
  NoteRecord* const* begin = m_Notes[track];
  NoteRecord* const* end = begin + m_NoteCount[track];
  auto before = [](const NoteRecord* n, int64_t t) { return static_cast<int64_t>(n->m_Start) < t; };
  return static_cast<int>(std::lower_bound(begin, end, tick, before) - begin);
}

int CTrackSet::FirstControllerAt(int track, int position) const {
  ControllerRecord* const* begin = m_Controllers[track];
  ControllerRecord* const* end = begin + m_ControllerCount[track];
  auto before = [](const ControllerRecord* c, int p) { return c->m_Position < p; };
  return static_cast<int>(std::lower_bound(begin, end, position, before) - begin);
}

int CTrackSet::FindController(int track, int param, int target, int position) const {
  if (!ValidTrack(track)) return 0;
  for (int i = FirstControllerAt(track, position); i < m_ControllerCount[track]; ++i) {
    const ControllerRecord* c = m_Controllers[track][i];
    if (c->m_Position != position) break;
    if (c->m_Param == param && c->m_Target == target) return i + 1;
  }
  return 0;
}

ControllerRecord* CTrackSet::SetController(int track, int param, int target, int tick, int value) {
  if (!ValidTrack(track)) return nullptr;
  // Ticks within one step share a point: at 24 per step, ticks 96 to 119 all give position 4, and
  // a second call there only replaces the value.
  int position = std::clamp(tick / m_Resolution, 0, kMaxControllerPosition);
  if (int found = FindController(track, param, target, position)) {
    ControllerRecord* existing = m_Controllers[track][found - 1];
    existing->m_Value = static_cast<uint8_t>(value);
    return existing;
  }
  ControllerRecord* point = AppendController(track, param, target, tick, value);
  if (!point) return nullptr;
  // The points were in order before (the lookups above rely on it), so a point
  // at or after the last one leaves them in order: sorting would change nothing.
  const int count = m_ControllerCount[track];
  if (count > 1 && m_Controllers[track][count - 2]->m_Position > point->m_Position) SortControllers(track);
  return point;
}

ControllerRecord* CTrackSet::AppendController(int track, int param, int target, int tick, int value) {
  if (!ValidTrack(track) || TotalControllers() >= kMaxSongControllers) return nullptr;
  int& count = m_ControllerCount[track];
  if (count == m_ControllerCapacity[track] &&
      !GrowArray(m_Controllers[track], m_ControllerCapacity[track], count)) {
    return nullptr;
  }
  ControllerRecord* point = new (std::nothrow) ControllerRecord();
  if (!point) return nullptr;
  // Clamped before narrowing to 16 bits, or a position of 65536 would wrap round to 0.
  point->m_Position = static_cast<uint16_t>(std::clamp(tick / m_Resolution, 0, kMaxControllerPosition));
  point->m_Param = static_cast<uint8_t>(param);
  point->m_Target = static_cast<uint8_t>(target);
  point->m_Value = static_cast<uint8_t>(value);
  point->m_CtlFlags = 0;
  m_Controllers[track][count++] = point;
  return point;
}

void CTrackSet::OrderControllers(int track) {
  if (!ValidTrack(track)) return;
  ControllerRecord** points = m_Controllers[track];
  int& count = m_ControllerCount[track];
  // Equal points found by sorting (key, index) pairs: within a run of one key
  // the lowest index is the point SetController would have kept, the highest
  // the value it would have ended with.
  std::vector<uint64_t> keys(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const ControllerRecord* c = points[i];
    // Position takes the top 16 bits of the key, parameter and target 8 each, so position 4,
    // parameter 7 and target 1 give 0x40701. The index stored below the key makes equal points
    // sort in array order.
    const uint64_t key = (uint64_t{c->m_Position} << 16) | (uint64_t{c->m_Param} << 8) | c->m_Target;
    keys[static_cast<size_t>(i)] = (key << 32) | static_cast<uint32_t>(i);
  }
  std::sort(keys.begin(), keys.end());
  bool merged = false;
  for (size_t run = 0; run < keys.size();) {
    size_t end = run + 1;
    while (end < keys.size() && (keys[end] >> 32) == (keys[run] >> 32)) ++end;
    if (end - run > 1) {
      ControllerRecord* kept = points[static_cast<uint32_t>(keys[run])];
      // The last value is read before the loop deletes its point. For equal points at 2, 5 and 9,
      // point 2 takes the value of 9, then 5 and 9 are deleted.
      kept->m_Value = points[static_cast<uint32_t>(keys[end - 1])]->m_Value;
      for (size_t i = run + 1; i < end; ++i) {
        const uint32_t index = static_cast<uint32_t>(keys[i]);
        delete points[index];
        // Nulled rather than closed up, since the indices in the remaining keys must stay valid.
        points[index] = nullptr;
      }
      merged = true;
    }
    run = end;
  }
  if (merged) {
    ControllerRecord** end = std::remove(points, points + count, nullptr);
    const int kept = static_cast<int>(end - points);
    std::fill(points + kept, points + count, nullptr);
    count = kept;
  }
  SortControllers(track);
}

bool CTrackSet::DeleteController(int track, int param, int target, int tick) {
  if (!ValidTrack(track)) return false;
  int position = tick / m_Resolution;
  int found = FindController(track, param, target, position);
  if (!found) return false;
  RemoveAt(m_Controllers[track], m_ControllerCount[track], found - 1);
  return true;
}

void CTrackSet::DeleteControllers(int track) {
  if (!ValidTrack(track)) return;
  RemoveSelected(m_Controllers[track], m_ControllerCount[track], [](const ControllerRecord*) { return true; });
}

bool CTrackSet::HasControllers(int track) const { return ControllerCount(track) > 0; }

// The arrays and their capacity stay, so the track can be refilled up to that size without
// growing.
void CTrackSet::ClearTrack(int track) {
  if (!ValidTrack(track)) return;
  SetTrackName(track, nullptr);
  RemoveSelected(m_Notes[track], m_NoteCount[track], [](const NoteRecord*) { return true; });
  DeleteControllers(track);
}

void CTrackSet::ClearAll() {
  for (int t = 0; t < kTrackCount; ++t) ClearTrack(t);
}

// Keeps its own copy; null only removes the name, and without memory the track ends up unnamed.
// The text must not be the stored name itself, which is freed before the copy is made.
void CTrackSet::SetTrackName(int track, const char* text) {
  if (!ValidTrack(track)) return;
  delete[] m_TrackName[track];
  m_TrackName[track] = nullptr;
  if (!text) return;
  size_t size = std::strlen(text) + 1;
  char* copy = new (std::nothrow) char[size];
  if (!copy) return;
  std::memcpy(copy, text, size);
  m_TrackName[track] = copy;
}

int CTrackSet::TotalNotes() const {
  int total = 0;
  for (int t = 0; t < kTrackCount; ++t) total += m_NoteCount[t];
  return total;
}

int CTrackSet::TotalControllers() const {
  int total = 0;
  for (int t = 0; t < kTrackCount; ++t) total += m_ControllerCount[t];
  return total;
}

int CTrackSet::CountTracksWithNotes() const {
  int tracks = 0;
  for (int t = 0; t < kTrackCount; ++t) tracks += m_NoteCount[t] > 0 ? 1 : 0;
  return tracks;
}

// The cursor is an index, so inserting, deleting or sorting between calls can skip or repeat
// records. At the end it is set to the count; an invalid track leaves it alone.
NoteRecord* CTrackSet::NextSelectedNote(int track, int* cursor) const {
  if (!ValidTrack(track)) return nullptr;
  for (int i = std::max(0, *cursor); i < m_NoteCount[track]; ++i) {
    if (m_Notes[track][i]->m_Flags & NOTE_SELECTED) {
      *cursor = i + 1;
      return m_Notes[track][i];
    }
  }
  *cursor = m_NoteCount[track];
  return nullptr;
}

ControllerRecord* CTrackSet::NextSelectedController(int track, int* cursor) const {
  if (!ValidTrack(track)) return nullptr;
  for (int i = std::max(0, *cursor); i < m_ControllerCount[track]; ++i) {
    if (m_Controllers[track][i]->m_CtlFlags & CONTROLLER_SELECTED) {
      *cursor = i + 1;
      return m_Controllers[track][i];
    }
  }
  *cursor = m_ControllerCount[track];
  return nullptr;
}

// Adds to the selection and clears nothing. Both pitches are included, toTick is not, and only the
// start counts: a note that began before fromTick and still sounds is passed over.
int CTrackSet::SelectNotes(int track, int fromTick, int toTick, int lowPitch, int highPitch) {
  if (!ValidTrack(track)) return 0;
  int selected = 0;
  for (int i = 0; i < m_NoteCount[track]; ++i) {
    NoteRecord* note = m_Notes[track][i];
    int64_t start = note->m_Start;
    if (note->m_Pitch >= lowPitch && note->m_Pitch <= highPitch && start >= fromTick && start < toTick) {
      note->m_Flags |= NOTE_SELECTED;
      ++selected;
    }
  }
  return selected;
}

int CTrackSet::SelectControllers(int track, int fromTick, int toTick, int param, int target) {
  if (!ValidTrack(track)) return 0;
  unsigned resolution = static_cast<unsigned>(m_Resolution);
  // Ticks become whole steps and both end steps are included: at 24 per step, 24 to 48 selects
  // positions 1 and 2, whereas SelectNotes stops before its toTick.
  unsigned first = static_cast<unsigned>(fromTick) / resolution;
  unsigned last = static_cast<unsigned>(toTick) / resolution;
  int selected = 0;
  for (int i = 0; i < m_ControllerCount[track]; ++i) {
    ControllerRecord* point = m_Controllers[track][i];
    bool inRange = point->m_Position >= first && point->m_Position <= last;
    // Parameter 0 matches any point in the range, whatever its target.
    bool matches = param == 0 || (point->m_Param == param && point->m_Target == target);
    if (inRange && matches) {
      point->m_CtlFlags |= CONTROLLER_SELECTED;
      ++selected;
    }
  }
  return selected;
}

// Notes are ordered by start and none is longer than kMaxLength, so the
// first match lies at or after the first note that starts kMaxLength before
// the range (by start: at the range): a halving search finds where to begin.
bool CTrackSet::FindNotesInRange(int track, int fromTick, int toTick, bool byStart, int* first,
                                 int* count) const {
  if (!ValidTrack(track)) return false;
  NoteRecord* const* notes = m_Notes[track];
  const int total = m_NoteCount[track];
  const int64_t earliest = byStart ? fromTick : static_cast<int64_t>(fromTick) - kMaxLength;
  int found = -1;
  for (int i = FirstNoteFrom(track, earliest); i < total && found < 0; ++i) {
    int64_t start = notes[i]->m_Start;
    if (start >= toTick) break;
    int64_t end = start + notes[i]->m_Length;
    // An end exactly at fromTick counts as a hit: start 40 and length 60 match a range from 100.
    bool hit = byStart ? start >= fromTick : end >= fromTick;
    if (hit) found = i;
  }
  if (found < 0) return false;
  // The run is not tested again, so it can hold notes that ended before fromTick: with range 100
  // to 200, a note from 0 to 150, one from 10 to 15 and one at 120 give a count of 3.
  int run = 0;
  while (found + run < total && static_cast<int64_t>(notes[found + run]->m_Start) < toTick) ++run;
  *first = found;
  *count = run;
  return true;
}

// The count covers all points from the first to the end of the track, including those at or past
// toStep.
bool CTrackSet::FindControllersInRange(int track, int fromStep, int toStep, int* first, int* count) const {
  if (!ValidTrack(track)) return false;
  int i = FirstControllerAt(track, fromStep);
  if (i >= m_ControllerCount[track] || m_Controllers[track][i]->m_Position >= toStep) return false;
  *first = i;
  *count = m_ControllerCount[track] - i;
  return true;
}

NoteRecord* CTrackSet::HitTestNote(int track, int pitch, int tick, int grace, int* hitFlags) const {
  *hitFlags = 0;
  if (!ValidTrack(track)) return nullptr;
  // Where notes of one pitch overlap, the first match in array order wins.
  for (int i = 0; i < m_NoteCount[track]; ++i) {
    NoteRecord* note = m_Notes[track][i];
    if (note->m_Pitch != pitch) continue;
    // Only a selected note has a handle, grace ticks long behind its end. With start 48, length 24
    // and grace 6, ticks 48 to 77 hit, and 73 to 77 also set bit 2; unselected, 48 to 71 hit.
    bool selected = (note->m_Flags & NOTE_SELECTED) != 0;
    int64_t start = note->m_Start;
    int64_t end = start + note->m_Length;
    if (tick < start || tick >= end + (selected ? grace : 0)) continue;
    *hitFlags = 1;
    if (selected && tick > end && tick < end + grace) *hitFlags |= 4;
    return note;
  }
  return nullptr;
}

void CTrackSet::QuantizeNote(NoteRecord* note, int grid) {
  // Adding half a grid rounds to the nearest line, halves upward: on a grid of 24, 59 gives 48 and
  // 60 gives 72. The callers rule out a grid of 0 or less.
  int64_t start = (static_cast<int64_t>(note->m_Start) + grid / 2) / grid * grid;
  note->m_Start = static_cast<uint32_t>(std::min<int64_t>(start, UINT32_MAX));
  // The steps must follow, or the next SetResolution would move the note back to its old time.
  note->m_StartSteps = static_cast<float>(static_cast<double>(note->m_Start) / m_Resolution);
}

void CTrackSet::QuantizeSelected(int track, int grid) {
  if (!ValidTrack(track) || grid <= 0) return;
  for (int i = 0; i < m_NoteCount[track]; ++i) {
    if (m_Notes[track][i]->m_Flags & NOTE_SELECTED) QuantizeNote(m_Notes[track][i], grid);
  }
  // Moving only some notes can overtake unselected neighbours.
  SortNotes(track);
}

void CTrackSet::QuantizeTrack(int track, int grid) {
  if (!ValidTrack(track) || grid <= 0) return;
  for (int i = 0; i < m_NoteCount[track]; ++i) QuantizeNote(m_Notes[track][i], grid);
  SortNotes(track);
}

void CTrackSet::QuantizeAll(int grid) {
  for (int t = 0; t < kTrackCount; ++t) QuantizeTrack(t, grid);
}

bool CTrackSet::BuildEventList(int* lastNoteEnd) {
  CEventList& list = m_EventList;
  list.Clear();
  int64_t needed = 0;
  for (int t = 0; t < kTrackCount; ++t) needed += 2 * static_cast<int64_t>(m_NoteCount[t]) + m_ControllerCount[t];
  // One allocation up front when possible; otherwise Add grows step by step.
  if (needed <= INT32_MAX) list.Reserve(static_cast<int>(needed));

  bool complete = true;
  int64_t lastEnd = 0;
  for (int t = 0; t < kTrackCount; ++t) {
    for (int i = 0; i < m_NoteCount[t]; ++i) {
      const NoteRecord* note = m_Notes[t][i];
      uint32_t end = note->m_Start + note->m_Length;
      lastEnd = std::max<int64_t>(lastEnd, static_cast<int64_t>(note->m_Start) + note->m_Length);
      if (!list.Add(EVENT_NOTE_ON, static_cast<uint8_t>(t), note->m_Pitch, note->m_Velocity, note->m_Start) ||
          !list.Add(EVENT_NOTE_OFF, static_cast<uint8_t>(t), note->m_Pitch, 0, end)) {
        complete = false;
        break;
      }
    }
  }
  // Points are tried only once all notes are in.
  if (complete) {
    for (int t = 0; t < kTrackCount; ++t) {
      for (int i = 0; i < m_ControllerCount[t]; ++i) {
        const ControllerRecord* point = m_Controllers[t][i];
        // Parameter in the low byte, target in the high one: parameter 7 with target 1 gives 263.
        uint16_t data1 = static_cast<uint16_t>(point->m_Param + point->m_Target * 256);
        // The stored byte is read as signed and widened: 200 becomes -56, which is passed on as
        // 65480.
        int16_t value = static_cast<int8_t>(point->m_Value);
        uint32_t time = static_cast<uint32_t>(point->m_Position) * static_cast<uint32_t>(m_Resolution);
        if (!list.Add(EVENT_CONTROLLER, static_cast<uint8_t>(t), data1, static_cast<uint16_t>(value), time)) {
          complete = false;
          break;
        }
      }
    }
  }
  if (!complete) ShowMessageBox(kEventLimitText, kEventLimitCaption);
  list.Sort();
  // lastNoteEnd may be null; an end past the int range is reported as INT32_MAX.
  if (lastNoteEnd) *lastNoteEnd = static_cast<int>(std::min<int64_t>(lastEnd, INT32_MAX));
  return complete;
}
