#pragma once
#include <cstdint>

#include "sequencer/ControllerRecord.h"
#include "sequencer/EventList.h"
#include "sequencer/NoteRecord.h"

constexpr int kTrackCount = 16;

// The 16 tracks of a song (or of the clipboard): per track an array of note
// pointers ordered by start tick and an array of controller pointers ordered
// by position, and an optional name. Records are single heap objects, so
// inserting, deleting and sorting move only pointers. Main thread only; the
// mixing thread reads the event list built from it, never the tracks.
class CTrackSet {
public:
  static constexpr int kArrayGrowth = 1024;  // entries per growth step
  static constexpr uint32_t kMaxLength = 65535;  // ticks; a note's length is 16 bits

  CTrackSet() = default;
  ~CTrackSet();
  CTrackSet(const CTrackSet&) = delete;
  CTrackSet& operator=(const CTrackSet&) = delete;

  // Stores the ticks per step and allocates every track's arrays and the
  // event list; false at the first allocation that fails.
  bool AllocateTracks(int resolution);
  // New ticks per step: every note's ticks are recomputed from its steps.
  void SetResolution(int resolution);

  NoteRecord* AddNote(int track, int pitch, int start, int end, int velocity);
  bool DeleteNoteAt(int track, int index);
  bool DeleteNote(int track, NoteRecord* note);
  void DeleteSelectedNotes(int track);
  void DeleteSelectedControllers(int track);
  void SortNotes(int track);
  void SortControllers(int track);

  // Index + 1 of the point with that parameter, target and position, or 0.
  int FindController(int track, int param, int target, int position) const;
  ControllerRecord* SetController(int track, int param, int target, int tick, int value);
  bool DeleteController(int track, int param, int target, int tick);
  void DeleteControllers(int track);
  bool HasControllers(int track) const;

  void ClearTrack(int track);
  void ClearAll();
  void SetTrackName(int track, const char* text);
  int CountTracksWithNotes() const;

  // Cursor starts at 0; each call returns the next selected record at or
  // after it (or null) and leaves the cursor just past it.
  NoteRecord* NextSelectedNote(int track, int* cursor) const;
  ControllerRecord* NextSelectedController(int track, int* cursor) const;
  int SelectNotes(int track, int fromTick, int toTick, int lowPitch, int highPitch);
  int SelectControllers(int track, int fromTick, int toTick, int param, int target);
  // The first note in range and how many consecutive notes start before toTick.
  bool FindNotesInRange(int track, int fromTick, int toTick, bool byStart, int* first, int* count) const;
  bool FindControllersInRange(int track, int fromStep, int toStep, int* first, int* count) const;
  // Hit flags: bit 0 any hit, bit 2 the stylus is on a selected note's resize handle.
  NoteRecord* HitTestNote(int track, int pitch, int tick, int grace, int* hitFlags) const;

  void QuantizeSelected(int track, int grid);
  void QuantizeTrack(int track, int grid);
  void QuantizeAll(int grid);

  // Fills m_EventList with a note-on and a note-off per note and an event per
  // controller point, in time order. False when the list could not hold them
  // all (what fitted stays). lastNoteEnd receives the latest note end.
  bool BuildEventList(int* lastNoteEnd);

  int NoteCount(int track) const { return ValidTrack(track) ? m_NoteCount[track] : 0; }
  int ControllerCount(int track) const { return ValidTrack(track) ? m_ControllerCount[track] : 0; }
  NoteRecord* Note(int track, int index) const { return m_Notes[track][index]; }
  ControllerRecord* Controller(int track, int index) const { return m_Controllers[track][index]; }
  const char* TrackName(int track) const { return ValidTrack(track) ? m_TrackName[track] : nullptr; }
  static bool ValidTrack(int track) { return track >= 0 && track < kTrackCount; }

  int m_Resolution = 1;  // ticks per step
  CEventList m_EventList;
  NoteRecord** m_Notes[kTrackCount] = {};
  ControllerRecord** m_Controllers[kTrackCount] = {};
  int m_NoteCapacity[kTrackCount] = {};
  int m_ControllerCapacity[kTrackCount] = {};
  int m_NoteCount[kTrackCount] = {};
  int m_ControllerCount[kTrackCount] = {};
  char* m_TrackName[kTrackCount] = {};

private:
  void QuantizeNote(NoteRecord* note, int grid);
  // The index of the first note starting at or after tick (the array is ordered by start).
  int FirstNoteFrom(int track, int64_t tick) const;
  // The index where points at `position` begin (the array is ordered by position).
  int FirstControllerAt(int track, int position) const;
};

// The song being edited and played, and the editing clipboard.
extern CTrackSet midi;
extern CTrackSet clipboard;
