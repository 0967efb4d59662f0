#include "sequencer/TrackDelta.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sequencer/TrackSet.h"

namespace {
// Bits are compared, not values, so 0.0 and -0.0 count as a change and a NaN equals its own copy.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Selection and pending drags are not part of what an edit changes.
bool Same(const NoteRecord& a, const NoteRecord& b, bool compareTicks) {
  return a.m_Pitch == b.m_Pitch && a.m_Velocity == b.m_Velocity && SameBits(a.m_StartSteps, b.m_StartSteps) &&
         SameBits(a.m_LengthSteps, b.m_LengthSteps) &&
         (!compareTicks || (a.m_Start == b.m_Start && a.m_Length == b.m_Length));
}

bool Same(const ControllerRecord& a, const ControllerRecord& b, bool) {
  return a.m_Position == b.m_Position && a.m_Param == b.m_Param && a.m_Target == b.m_Target &&
         a.m_Value == b.m_Value;
}

// A record put back has no drag under way.
void Settle(NoteRecord* note) {
  note->m_DragTime = note->m_DragPitch = 0;
  note->m_Flags &= static_cast<uint8_t>(~NOTE_RESIZING);
}
void Settle(ControllerRecord*) {}

// Refers to the song's own array pointer and count, not to copies: Reserve may swap in a larger
// array after this is built, and Replace must then write to the new one.
template <typename Record>
struct Track {
  Record**& array;
  int& count;
};

Track<NoteRecord> Notes(CTrackSet& song, int t) { return {song.m_Notes[t], song.m_NoteCount[t]}; }
Track<ControllerRecord> Points(CTrackSet& song, int t) { return {song.m_Controllers[t], song.m_ControllerCount[t]}; }
bool Reserve(CTrackSet& song, int t, int count, NoteRecord*) { return song.ReserveNotes(t, count); }
bool Reserve(CTrackSet& song, int t, int count, ControllerRecord*) { return song.ReserveControllers(t, count); }

// The selection bit of a record, which the user may change between the edit
// and its undo (or between an undo and its redo) without making a step.
uint8_t& SelectionFlags(NoteRecord& note) { return note.m_Flags; }
uint8_t& SelectionFlags(ControllerRecord& point) { return point.m_CtlFlags; }
constexpr uint8_t kSelectedBit = NOTE_SELECTED;
static_assert(NOTE_SELECTED == CONTROLLER_SELECTED, "one selection bit for notes and points");

// The records about to be taken out (at their indices now) keep the
// selection they have now, so that putting them back later gives the
// selection as it was when they went.
template <typename Record>
void KeepSelection(Track<Record> track, std::vector<std::pair<int, Record>>* leaving) {
  for (auto& entry : *leaving) {
    if (entry.first < 0 || entry.first >= track.count || !track.array[entry.first]) continue;
    const uint8_t now = SelectionFlags(*track.array[entry.first]) & kSelectedBit;
    uint8_t& kept = SelectionFlags(entry.second);
    kept = static_cast<uint8_t>((kept & ~kSelectedBit) | now);
  }
}


// Pairs the records before and after that are one object with unchanged
// contents, keeping their order (a greedy increasing run, enough since an
// unchanged record keeps its place among the others); the rest are changes.
template <typename Record>
void Diff(const std::vector<const Record*>& objects, const std::vector<Record>& values, Record* const* after,
          int afterCount, bool compareTicks, CTrackDelta::Changes<Record>* changes) {
  // The old pointers serve only as identities and are never followed, since the edit may have
  // freed what they point to; the old contents come from values.
  const int beforeCount = static_cast<int>(objects.size());
  std::vector<std::pair<const Record*, int>> byObject(beforeCount);
  for (int i = 0; i < beforeCount; ++i) byObject[i] = {objects[i], i};
  std::sort(byObject.begin(), byObject.end());
  std::vector<bool> keptBefore(beforeCount, false), keptAfter(afterCount, false);
  int last = -1;
  for (int j = 0; j < afterCount; ++j) {
    auto it = std::lower_bound(byObject.begin(), byObject.end(), std::pair<const Record*, int>(after[j], -1));
    if (it == byObject.end() || it->first != after[j]) continue;
    const int i = it->second;
    // Example: A B C becomes B A C. B pairs with old index 1, A at 0 would step back and is
    // refused, C pairs with 2. So A is removed at 0 and added at 1.
    if (i <= last || !Same(values[i], *after[j], compareTicks)) continue;
    keptBefore[i] = keptAfter[j] = true;
    last = i;
  }
  changes->removed.clear();
  changes->added.clear();
  for (int i = 0; i < beforeCount; ++i)
    if (!keptBefore[i]) changes->removed.push_back({i, values[i]});
  for (int j = 0; j < afterCount; ++j)
    if (!keptAfter[j]) changes->added.push_back({j, *after[j]});
}

// Indices strictly rising and below `limit`.
template <typename Record>
bool Ascending(const std::vector<std::pair<int, Record>>& entries, int limit) {
  int last = -1;
  for (const auto& entry : entries) {
    if (entry.first <= last || entry.first >= limit) return false;
    last = entry.first;
  }
  return true;
}

// Takes the records at `drop` (indices now) out and puts `insert` in at
// their indices in the result; everything else keeps its order.
template <typename Record>
bool Replace(CTrackSet& song, int t, Track<Record> track, const std::vector<std::pair<int, Record>>& drop,
             const std::vector<std::pair<int, Record>>& insert) {
  const int count = track.count;
  const int result = count - static_cast<int>(drop.size()) + static_cast<int>(insert.size());
  // Both checks come before any change. Passing them means each listed drop is met in the loop
  // below, so survivors and inserted records fill exactly result slots.
  if (!Ascending(drop, count) || !Ascending(insert, result)) return false;  // not the state it was made for
  if (!Reserve(song, t, result, static_cast<Record*>(nullptr))) return false;
  // All copies are made before the first old record is deleted, so running out of memory for one
  // leaves the old records in place.
  std::vector<Record*> fresh(insert.size());
  for (size_t k = 0; k < insert.size(); ++k) {
    fresh[k] = new (std::nothrow) Record(insert[k].second);
    if (!fresh[k]) {
      for (size_t m = 0; m < k; ++m) delete fresh[m];
      return false;
    }
    Settle(fresh[k]);
  }
  std::vector<Record*> kept;
  kept.reserve(count);
  size_t d = 0;
  for (int i = 0; i < count; ++i) {
    if (d < drop.size() && drop[d].first == i) {
      // Pointers to this record kept elsewhere are dead from here on; a later undo or redo brings
      // its contents back in a new object.
      delete track.array[i];
      ++d;
    } else {
      kept.push_back(track.array[i]);
    }
  }
  size_t in = 0, next = 0;
  for (int k = 0; k < result; ++k) {
    // Insert indices count in the finished array: with B C kept and A to go to 0, slot 0 takes A
    // and slots 1 and 2 take B and C.
    if (in < insert.size() && insert[in].first == k) track.array[k] = fresh[in++];
    else track.array[k] = next < kept.size() ? kept[next++] : nullptr;
  }
  for (int k = result; k < count; ++k) track.array[k] = nullptr;
  track.count = result;
  return true;
}

template <typename Record>
size_t ChangeBytes(const CTrackDelta::Changes<Record>& changes) {
  return (changes.removed.capacity() + changes.added.capacity()) * sizeof(std::pair<int, Record>);
}
}  // namespace

// Keeps both address and contents of each record: the address tells Diff which object it was, the
// copy what it held.
void CTrackDelta::Capture(const CTrackSet& song, int track, Snapshot* snapshot) {
  const int notes = song.NoteCount(track), points = song.ControllerCount(track);
  snapshot->noteObjects.resize(notes);
  snapshot->notes.resize(notes);
  for (int i = 0; i < notes; ++i) {
    snapshot->noteObjects[i] = song.Note(track, i);
    snapshot->notes[i] = *song.Note(track, i);
  }
  snapshot->pointObjects.resize(points);
  snapshot->points.resize(points);
  for (int i = 0; i < points; ++i) {
    snapshot->pointObjects[i] = song.Controller(track, i);
    snapshot->points[i] = *song.Controller(track, i);
  }
}

bool CTrackDelta::Compute(const Snapshot& before, const CTrackSet& song, int track, bool compareTicks) {
  m_Track = track;
  Diff(before.noteObjects, before.notes, song.m_Notes[track], song.NoteCount(track), compareTicks, &m_Notes);
  Diff(before.pointObjects, before.points, song.m_Controllers[track], song.ControllerCount(track), compareTicks,
       &m_Points);
  m_Notes.removed.shrink_to_fit();
  m_Notes.added.shrink_to_fit();
  m_Points.removed.shrink_to_fit();
  m_Points.added.shrink_to_fit();
  return !m_Notes.removed.empty() || !m_Notes.added.empty() || !m_Points.removed.empty() ||
         !m_Points.added.empty();
}

bool CTrackDelta::Undo(CTrackSet& song) {
  KeepSelection(Notes(song, m_Track), &m_Notes.added);
  KeepSelection(Points(song, m_Track), &m_Points.added);
  return Replace(song, m_Track, Notes(song, m_Track), m_Notes.added, m_Notes.removed) &&
         Replace(song, m_Track, Points(song, m_Track), m_Points.added, m_Points.removed);
}

bool CTrackDelta::Redo(CTrackSet& song) {
  KeepSelection(Notes(song, m_Track), &m_Notes.removed);
  KeepSelection(Points(song, m_Track), &m_Points.removed);
  return Replace(song, m_Track, Notes(song, m_Track), m_Notes.removed, m_Notes.added) &&
         Replace(song, m_Track, Points(song, m_Track), m_Points.removed, m_Points.added);
}

size_t CTrackDelta::Bytes() const { return sizeof *this + ChangeBytes(m_Notes) + ChangeBytes(m_Points); }
