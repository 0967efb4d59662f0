#pragma once
#include <cstdint>

class CTrackSet;

// Told of every change the song editor makes to the song's notes and
// controller points: once before the first change of an edit, with the tracks
// it is about to change, and once after the last, with every track it
// changed (bit 1 << track). An undo history copies those tracks at both
// calls. Selection bits and pending drag offsets are not edits.
class CSongEditListener {
public:
  virtual ~CSongEditListener() = default;
  virtual void BeforeEdit(const CTrackSet& song, uint32_t tracks) = 0;
  virtual void AfterEdit(const CTrackSet& song, uint32_t tracks) = 0;
};
