#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "sequencer/ControllerRecord.h"
#include "sequencer/NoteRecord.h"

class CTrackSet;

// What one edit changed in one track: the records it took out, with their
// indices before the edit, and the records it put in, with their indices
// after it. Records the edit left alone (the same object with the same
// contents, in the same order) are not kept, so a step costs what it changed,
// not the size of the track. Undo turns the track as it is after the edit
// back into the one before, record for record and in the same order; Redo
// the other way.
class CTrackDelta {
public:
  // A track's records as they were before an edit.
  struct Snapshot {
    std::vector<const NoteRecord*> noteObjects;
    std::vector<NoteRecord> notes;
    std::vector<const ControllerRecord*> pointObjects;
    std::vector<ControllerRecord> points;
  };
  static void Capture(const CTrackSet& song, int track, Snapshot* snapshot);

  // Compares the snapshot with the track as it is now. compareTicks false:
  // records that differ only in their ticks count as the same (a tempo change
  // recomputes every tick from the steps). False when nothing changed.
  bool Compute(const Snapshot& before, const CTrackSet& song, int track, bool compareTicks);

  // False without memory (the track then holds what it held). The records
  // each takes out keep the selection they had, so that an undo and its
  // redo (or a redo and its undo) give the selection as it was.
  bool Undo(CTrackSet& song);
  bool Redo(CTrackSet& song);

  int Track() const { return m_Track; }
  size_t Bytes() const;

  template <typename Record>
  struct Changes {
    std::vector<std::pair<int, Record>> removed;  // index before the edit, contents
    std::vector<std::pair<int, Record>> added;    // index after the edit, contents
  };

private:
  int m_Track = 0;
  Changes<NoteRecord> m_Notes;
  Changes<ControllerRecord> m_Points;
};
