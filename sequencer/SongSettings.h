#pragma once
#include <string>

#include "sequencer/TrackSet.h"

class CSequencer;
class CTransport;

// The song's settings beside its notes that an undo takes back: tempo and
// metre, the song end and loop markers (ticks), and the track names.
struct SongSettings {
  int tempo = 0;  // BPM
  int beatsPerBar = 0;
  int stepsPerBeat = 0;
  int songEnd = 0;  // ticks
  int loopStart = 0, loopEnd = 0;
  bool named[kTrackCount] = {};
  std::string names[kTrackCount];

  static SongSettings Capture(const CTransport& transport, const CTrackSet& song);
  bool operator==(const SongSettings& other) const;
  bool operator!=(const SongSettings& other) const { return !(*this == other); }
  size_t Bytes() const;
};

// Puts settings back as the menus set them: a new tempo rescales the song's
// and the clipboard's ticks, the markers follow in the new ticks. The play
// list is the caller's to rebuild.
void ApplySongSettings(const SongSettings& settings, CTransport& transport, CTrackSet& song, CTrackSet& clipboard);
