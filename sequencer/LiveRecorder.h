#pragma once
#include <cstdint>
#include <vector>

#include "sequencer/LiveInput.h"

// A note recorded from live playing, in song ticks. An open note's key is
// still down; its length follows the song position until it is released.
struct RecordedNote {
  int track = 0;
  int pitch = 0;
  int velocity = 0;  // the instrument's 1..64, as the song stores it
  int start = 0;
  int length = 0;
  bool open = false;
};

// Gathers the notes of one take from what the live input played while the
// song was playing: each sounded note opens a pending note on the track it
// sounded on, its release closes it. The pending notes are what the piano
// roll shows while the take goes on; the take is written into the song as
// one edit when it ends. With the loop on, the takes of every pass gather
// here, and a note held across the loop's end is cut there. Main thread only.
class CLiveRecorder {
public:
  static constexpr int kTracks = CMidiRouter::kChannels;
  static constexpr int kNotes = CMidiRouter::kNotes;

  CLiveRecorder() { Clear(); }

  // Where the song jumps back while looping (loopEnd <= loopStart: no loop).
  void SetLoop(int loopStart, int loopEnd) {
    m_LoopStart = loopStart;
    m_LoopEnd = loopEnd;
  }
  // One note the live input played. Notes sounded while the song was not
  // playing are not recorded.
  void Take(const PlayedNote& played);
  // Open notes reach up to the song position (what the piano roll draws).
  void Follow(int position);
  // Every open note ends at the position (the take ends with keys still down).
  void CloseOpen(int position);

  const std::vector<RecordedNote>& Notes() const { return m_Notes; }
  bool Empty() const { return m_Notes.empty(); }
  // The take's notes, which are then forgotten.
  std::vector<RecordedNote> TakeNotes();
  void Clear();

private:
  void Close(RecordedNote& note, int tick);
  int LengthTo(const RecordedNote& note, int tick) const;

  std::vector<RecordedNote> m_Notes;
  int m_Open[kTracks][kNotes];  // index + 1 of the open note in m_Notes, 0 none
  int m_LoopStart = 0, m_LoopEnd = 0;
};

// The take being recorded now; the piano roll draws its notes as they arrive.
extern CLiveRecorder g_LiveTake;
