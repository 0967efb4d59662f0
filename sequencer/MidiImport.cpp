#include "sequencer/MidiImport.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/MessageBox.h"
#include "sequencer/MidiFileReader.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int DEFAULT_TEMPO = 120;            // BPM unless the file sets one at time 0
constexpr int PROVISIONAL_LENGTH = 1000;      // file ticks, until the note-off arrives
constexpr int STEPS_PER_QUARTER = 8;
constexpr int NAME_META_TYPE = 3;             // sequence or track name
constexpr int64_t MICROSECONDS_PER_MINUTE = 60000000;
constexpr int MIDI_KEYS = 128;
constexpr int BEND_POSITIONS = 65536;  // controller positions are 16-bit steps
constexpr uint8_t NO_BEND = 0xFF;      // bend values are 0..63

enum AbortReason { ABORT_NONE = 0, ABORT_NOTES = 1, ABORT_TRACKS = 2, ABORT_CONTROLLERS = 3 };

const char* const kTruncationWarning[] = {
    "",
    "Warning: File truncated (too many notes)",
    "Warning: File truncated (too many tracks)",
    "Warning: File truncated (too many controllers)",
};

struct ImportRecord {
  CTrackSet* song = nullptr;
  int tempo = DEFAULT_TEMPO;
  int currentTrack = 0;
  int abortReason = ABORT_NONE;
  int mode = MIDI_IMPORT_BY_TRACK;
  // File ticks are multiplied by this before use, so that a division of fewer
  // than 8 ticks a quarter still gives a whole number of ticks per step.
  int timeScale = 1;
  // A time-code division counts real time: the tempo is kept at its default
  // (at which the division was converted) whatever the file says.
  bool timeCode = false;
  NoteRecord* openNotes[MIDI_KEYS][kTrackCount] = {};  // last note started per key and track
  // Pitch bends gathered per track and step position, the last one at a
  // position winning, and added to the song in position order at the end:
  // adding each as it comes re-sorts the controller lane every time, which a
  // file dense with bends on interleaved tracks turns into a long freeze.
  std::unique_ptr<uint8_t[]> bends[kTrackCount];
};

ImportRecord& Rec(void* user) { return *static_cast<ImportRecord*>(user); }

// Song positions while reading: file ticks times the scale, kept below the
// largest int so that a note's provisional end still fits.
int64_t SongTime(const ImportRecord& r, int32_t time) {
  return static_cast<int64_t>(time) * r.timeScale;
}
constexpr int64_t kLatestStart = INT_MAX - PROVISIONAL_LENGTH;

int SongTrack(const ImportRecord& r, int channel) {
  return r.mode == MIDI_IMPORT_BY_TRACK ? r.currentTrack : channel;
}

// Ticks a quarter note for a time-code division, converted at the default
// tempo: frames a second times ticks a frame, over the quarters a second.
int TimeCodeTicksPerQuarter(int division) {
  const int framesPerSecond = -static_cast<int8_t>(division >> 8);
  const int ticksPerFrame = division & 0xFF;
  return framesPerSecond * ticksPerFrame * 60 / DEFAULT_TEMPO;
}

int OnHeader(void* user, int, int, int division) {
  ImportRecord& r = Rec(user);
  int ticksPerQuarter = division;
  if (division < 0) {
    r.timeCode = true;
    ticksPerQuarter = TimeCodeTicksPerQuarter(division);
  }
  // Resolution = file ticks per step. Below 8 ticks a quarter the times are
  // scaled up by 8 so that a quarter still spans 8 steps; a division of 0 has
  // no timing at all and gets one tick per step.
  if (ticksPerQuarter >= STEPS_PER_QUARTER) {
    r.song->m_Resolution = ticksPerQuarter >> 3;
  } else if (ticksPerQuarter > 0) {
    r.timeScale = STEPS_PER_QUARTER;
    r.song->m_Resolution = ticksPerQuarter;
  } else {
    r.song->m_Resolution = 1;
  }
  return 0;
}

int OnTrackStart(void* user, int track) {
  ImportRecord& r = Rec(user);
  if (r.mode != MIDI_IMPORT_BY_TRACK) return 0;
  if (track >= kTrackCount) {
    r.abortReason = ABORT_TRACKS;
    return 1;
  }
  r.currentTrack = track;
  return 0;
}

int OnNoteOff(void* user, int32_t time, int channel, int key, int) {
  ImportRecord& r = Rec(user);
  const int track = SongTrack(r, channel);
  if (!CTrackSet::ValidTrack(track)) return 0;
  NoteRecord* note = r.openNotes[key][track];
  if (!note) return 0;  // the entry stays: a second note-off sets the length again
  const int resolution = r.song->m_Resolution;
  int64_t length = std::max<int64_t>(SongTime(r, time) - note->m_Start, resolution);
  length = std::min<int64_t>(length, CTrackSet::kMaxLength);
  note->m_Length = static_cast<uint16_t>(length);
  note->m_LengthSteps = static_cast<float>(length / resolution);
  return 0;
}

int OnNoteOn(void* user, int32_t time, int channel, int key, int velocity) {
  if (velocity == 0) return OnNoteOff(user, time, channel, key, 0);
  ImportRecord& r = Rec(user);
  const int track = SongTrack(r, channel);
  const int64_t start = SongTime(r, time);
  if (!CTrackSet::ValidTrack(track) || start > kLatestStart) return 0;
  NoteRecord* note = r.song->AddNote(track, key, static_cast<int>(start),
                                     static_cast<int>(start + PROVISIONAL_LENGTH), velocity >> 1);
  if (!note) {
    r.abortReason = ABORT_NOTES;
    return 1;
  }
  r.openNotes[key][track] = note;
  return 0;
}

int OnPitchBend(void* user, int32_t time, int channel, int bend) {
  ImportRecord& r = Rec(user);
  const int track = SongTrack(r, channel);
  if (!CTrackSet::ValidTrack(track)) return 0;
  std::unique_ptr<uint8_t[]>& lane = r.bends[track];
  if (!lane) {
    lane.reset(new (std::nothrow) uint8_t[BEND_POSITIONS]);
    if (!lane) {
      r.abortReason = ABORT_CONTROLLERS;
      return 1;
    }
    std::memset(lane.get(), NO_BEND, BEND_POSITIONS);
  }
  const int64_t position = SongTime(r, time) / r.song->m_Resolution;
  // -8192..8191 becomes the controller's 0..63
  lane[std::min<int64_t>(position, BEND_POSITIONS - 1)] = static_cast<uint8_t>((bend + 8192) >> 8);
  return 0;
}

// False when the song could not take every point.
bool AddGatheredBends(ImportRecord& r) {
  const int resolution = r.song->m_Resolution;
  for (int t = 0; t < kTrackCount; ++t) {
    const uint8_t* lane = r.bends[t].get();
    if (!lane) continue;
    for (int position = 0; position < BEND_POSITIONS; ++position) {
      if (lane[position] == NO_BEND) continue;
      if (!r.song->SetController(t, MIDI_IMPORT_BEND_PARAM, TARGET_INSTRUMENT,
                                 position * resolution, lane[position]))
        return false;
    }
  }
  return true;
}

int OnText(void* user, int32_t, int type, int, const char* text) {
  ImportRecord& r = Rec(user);
  // Track 0 of a multi-track file names the whole song, not a part.
  if (r.mode == MIDI_IMPORT_BY_TRACK && type == NAME_META_TYPE && r.currentTrack != 0)
    r.song->SetTrackName(r.currentTrack, text);
  return 0;
}

int OnTempo(void* user, int32_t time, int microseconds) {
  ImportRecord& r = Rec(user);
  // Only the opening tempo counts; a tempo of 0 means nothing and is ignored.
  if (time != 0 || microseconds <= 0 || r.timeCode) return 0;
  r.tempo = static_cast<int>(MICROSECONDS_PER_MINUTE / microseconds);
  return 0;
}

}  // namespace

int ImportMidi(const char* path, int mode, CTrackSet& song, CTrackSet* clipboard,
               CTransport& transport) {
  if (!path || (mode != MIDI_IMPORT_BY_TRACK && mode != MIDI_IMPORT_BY_CHANNEL)) return 1;
  // The open-note table is large; keep it off the stack.
  ImportRecord* record = new (std::nothrow) ImportRecord();
  if (!record) return 1;
  record->song = &song;
  record->mode = mode;
  FILE* file = fopen(path, "rb");
  if (!file) {
    delete record;
    return 1;
  }

  MidiFileReader reader;
  reader.m_User = record;
  reader.m_File = file;
  reader.m_OnHeader = OnHeader;
  reader.m_OnTrackStart = OnTrackStart;
  reader.m_OnNoteOn = OnNoteOn;
  reader.m_OnNoteOff = OnNoteOff;
  reader.m_OnPitchBend = OnPitchBend;
  reader.m_OnText = OnText;
  reader.m_OnTempo = OnTempo;
  int result = ReadMidiFile(&reader);
  fclose(file);
  if (!AddGatheredBends(*record) && record->abortReason == ABORT_NONE) {
    record->abortReason = ABORT_CONTROLLERS;
    if (result == MIDI_OK) result = MIDI_ABORTED;
  }

  const bool read = result == MIDI_OK || result == MIDI_ABORTED;
  if (read) transport.SetTempo(record->tempo);
  // Whatever the result, what was read goes from file ticks to song ticks,
  // so that a part of a broken file still plays at the right times.
  const int ticksPerStep = transport.m_TicksPerStep;
  song.SetResolution(ticksPerStep);
  if (read && clipboard) clipboard->SetResolution(ticksPerStep);
  for (int t = 0; t < kTrackCount; ++t) song.SortNotes(t);

  const int reason = record->abortReason;
  delete record;
  if (result == MIDI_ABORTED) {
    const bool known = reason >= ABORT_NONE && reason <= ABORT_CONTROLLERS;
    ShowMessageBox(known ? kTruncationWarning[reason] : "", "Import Midi");
  }
  return read ? 0 : 1;
}

int ImportMidi(const char* path, int mode) {
  return ImportMidi(path, mode, midi, &clipboard, g_Transport);
}
