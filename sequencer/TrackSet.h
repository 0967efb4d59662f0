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
  // Arrays start with this many entries and grow by at least as many, and by
  // their own size once larger, so that filling a track costs linear time.
  static constexpr int kArrayGrowth = 1024;
  static constexpr uint32_t kMaxLength = 65535;  // ticks; a note's length is 16 bits
  // Notes and controller points a song holds at most, over all its tracks:
  // about 64 and 40 bytes each in memory, so a full song stays near 200 MB.
  // Song files and MIDI files that hold more are refused.
  static constexpr int kMaxSongNotes = 2000000;
  static constexpr int kMaxSongControllers = 2000000;

  CTrackSet() = default;
  ~CTrackSet();
  CTrackSet(const CTrackSet&) = delete;
  CTrackSet& operator=(const CTrackSet&) = delete;

  // Stores the ticks per step and allocates every track's arrays and the
  // event list; false at the first allocation that fails.
  bool AllocateTracks(int resolution);
  // New ticks per step: every note's ticks are recomputed from its steps.
  void SetResolution(int resolution);

  // Null without memory or once the song holds kMaxSongNotes notes.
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
  // For loading many points: appends a point as SetController would, but
  // neither merges it with an equal one nor orders the track, so that a lane
  // that arrives out of order is sorted once (sorting after each point would
  // take quadratic time). OrderControllers must follow before the track is
  // used. Null without memory or once the song holds kMaxSongControllers points.
  ControllerRecord* AppendController(int track, int param, int target, int tick, int value);
  // Merges points with the same parameter, target and position (the first
  // keeps its place and takes the last one's value, as SetController would
  // have done point by point) and orders the track by position.
  void OrderControllers(int track);
  bool DeleteController(int track, int param, int target, int tick);
  void DeleteControllers(int track);
  bool HasControllers(int track) const;

  // Room for at least count records in the track's array (an undo puts
  // records back in place); false without memory.
  bool ReserveNotes(int track, int count);
  bool ReserveControllers(int track, int count);

  void ClearTrack(int track);
  void ClearAll();
  void SetTrackName(int track, const char* text);
  int CountTracksWithNotes() const;
  int TotalNotes() const;
  int TotalControllers() const;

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
