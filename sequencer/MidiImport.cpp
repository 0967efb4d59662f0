#include "sequencer/MidiImport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/FileKind.h"
#include "platform/MessageBox.h"
#include "sequencer/GeneralMidiDrums.h"
#include "sequencer/MidiChannelControls.h"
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
constexpr int MIDI_CHANNELS = 16;
constexpr int DRUM_CHANNEL = 9;        // MIDI channel 10
constexpr int CONTROL_VOLUME = 7;
constexpr int CONTROL_PAN = 10;
constexpr int MIDI_MAX_VALUE = 127;
constexpr int STRIP_UNITY = 64;        // the strip's full volume
constexpr int LANE_POSITIONS = 65536;  // controller positions are 16-bit steps
constexpr uint8_t NO_VALUE = 0xFF;     // lane values are 0..127

// The controller lanes an import gathers, with the point each becomes.
enum Lane { LANE_BEND, LANE_VOLUME, LANE_PAN, LANE_COUNT };
struct LanePoint {
  int param;
  uint8_t target;
};
const LanePoint kLanePoint[LANE_COUNT] = {
    {MIDI_IMPORT_BEND_PARAM, TARGET_INSTRUMENT},
    {MIDI_IMPORT_VOLUME_PARAM, TARGET_STRIP},
    {MIDI_IMPORT_PAN_PARAM, TARGET_STRIP},
};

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
  // Pitch bends (and, for General MIDI, volume and pan) gathered per track
  // and step position, the last one at a position winning, and added to the
  // song in position order at the end: adding each as it comes re-sorts the
  // controller lane every time, which a file dense with bends on interleaved
  // tracks turns into a long freeze. Bends hold the controller's 0..63,
  // volume and pan the file's 0..127.
  std::unique_ptr<uint8_t[]> lanes[LANE_COUNT][kTrackCount];
  // General MIDI: expression and the sustain pedal, per channel.
  CMidiChannelControls controls;
  // General MIDI: the earliest program change per channel (-1 none).
  int program[MIDI_CHANNELS];
  int64_t programTime[MIDI_CHANNELS];
  // The song tracks with notes from channel 10, and with notes from any other.
  bool drumNotes[kTrackCount] = {};
  bool otherNotes[kTrackCount] = {};
};

ImportRecord& Rec(void* user) { return *static_cast<ImportRecord*>(user); }

// Song positions while reading: file ticks times the scale, kept below the
// largest int so that a note's provisional end still fits.
int64_t SongTime(const ImportRecord& r, int32_t time) {
  return static_cast<int64_t>(time) * r.timeScale;
}
constexpr int64_t kLatestStart = INT_MAX - PROVISIONAL_LENGTH;

bool GeneralMidi(const ImportRecord& r) { return r.mode == MIDI_IMPORT_GENERAL_MIDI; }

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
  const int pitch = GeneralMidi(r) && channel == DRUM_CHANNEL ? GeneralMidiDrumNote(key) : key;
  (channel == DRUM_CHANNEL ? r.drumNotes : r.otherNotes)[track] = true;
  NoteRecord* note = r.song->AddNote(track, pitch, static_cast<int>(start),
                                     static_cast<int>(start + PROVISIONAL_LENGTH), (velocity + 1) >> 1);
  if (!note) {
    r.abortReason = ABORT_NOTES;
    return 1;
  }
  r.openNotes[key][track] = note;
  return 0;
}

// False when the lane's memory cannot be had.
bool Gather(ImportRecord& r, int lane, int track, int32_t time, uint8_t value) {
  if (!CTrackSet::ValidTrack(track)) return true;
  std::unique_ptr<uint8_t[]>& values = r.lanes[lane][track];
  if (!values) {
    values.reset(new (std::nothrow) uint8_t[LANE_POSITIONS]);
    if (!values) return false;
    std::memset(values.get(), NO_VALUE, LANE_POSITIONS);
  }
  const int64_t position = SongTime(r, time) / r.song->m_Resolution;
  values[std::min<int64_t>(position, LANE_POSITIONS - 1)] = value;
  return true;
}

int OnPitchBend(void* user, int32_t time, int channel, int bend) {
  ImportRecord& r = Rec(user);
  // -8192..8191 becomes the controller's 0..63
  if (!Gather(r, LANE_BEND, SongTrack(r, channel), time, static_cast<uint8_t>((bend + 8192) >> 8))) {
    r.abortReason = ABORT_CONTROLLERS;
    return 1;
  }
  return 0;
}

int OnControlChange(void* user, int32_t time, int channel, int number, int value) {
  ImportRecord& r = Rec(user);
  if (!GeneralMidi(r) || channel < 0 || channel >= MIDI_CHANNELS) return 0;
  value = std::clamp(value, 0, MIDI_MAX_VALUE);
  const int lane = number == CONTROL_VOLUME ? LANE_VOLUME : number == CONTROL_PAN ? LANE_PAN : -1;
  if (lane < 0) {
    r.controls.Record(channel, SongTime(r, time), number, value);
    return 0;
  }
  if (!Gather(r, lane, SongTrack(r, channel), time, static_cast<uint8_t>(value))) {
    r.abortReason = ABORT_CONTROLLERS;
    return 1;
  }
  return 0;
}

int OnProgramChange(void* user, int32_t time, int channel, int program) {
  ImportRecord& r = Rec(user);
  if (!GeneralMidi(r) || channel < 0 || channel >= MIDI_CHANNELS) return 0;
  // The first in time, whichever file track holds it.
  if (r.program[channel] < 0 || time < r.programTime[channel]) {
    r.program[channel] = std::clamp(program, 0, MIDI_MAX_VALUE);
    r.programTime[channel] = time;
  }
  return 0;
}

uint8_t PointValue(int lane, uint8_t value) {
  switch (lane) {
    case LANE_VOLUME: return static_cast<uint8_t>(MidiVolumeToStrip(value));
    case LANE_PAN: return static_cast<uint8_t>(value >> 1);  // the strip's pan lane: 0 left, 32 centre
    default: return value;
  }
}

// False when the song could not take every point.
bool AddGatheredLanes(ImportRecord& r) {
  const int resolution = r.song->m_Resolution;
  for (int t = 0; t < kTrackCount; ++t) {
    bool any = false;
    for (int lane = 0; lane < LANE_COUNT; ++lane) any = any || r.lanes[lane][t];
    if (!any) continue;
    for (int position = 0; position < LANE_POSITIONS; ++position) {
      for (int lane = 0; lane < LANE_COUNT; ++lane) {
        const uint8_t* values = r.lanes[lane][t].get();
        if (!values || values[position] == NO_VALUE) continue;
        if (!r.song->SetController(t, kLanePoint[lane].param, kLanePoint[lane].target, position * resolution,
                                   PointValue(lane, values[position])))
          return false;
      }
    }
  }
  return true;
}

// The value a mixer lane holds up to the track's first note becomes the
// channel's opening setting (-1 for none) and leaves the lane. When later
// changes remain, the lane starts with the opening value (or General MIDI's
// default), so that playing the song again starts from it, not from where
// the last change left the strip.
int TakeOpeningValue(ImportRecord& r, int lane, int track, int fallback) {
  uint8_t* values = r.lanes[lane][track].get();
  if (!values) return -1;
  const CTrackSet& song = *r.song;
  const int64_t firstNote = song.NoteCount(track) > 0 ? song.Note(track, 0)->m_Start / song.m_Resolution
                                                      : LANE_POSITIONS - 1;
  const int last = static_cast<int>(std::min<int64_t>(firstNote, LANE_POSITIONS - 1));
  int opening = -1;
  for (int position = 0; position <= last; ++position) {
    if (values[position] == NO_VALUE) continue;
    opening = values[position];
    values[position] = NO_VALUE;
  }
  bool later = false;
  for (int position = last + 1; position < LANE_POSITIONS && !later; ++position) later = values[position] != NO_VALUE;
  if (later) values[0] = static_cast<uint8_t>(opening >= 0 ? opening : fallback);
  return opening;
}

// The General MIDI reading of the sound, once the whole file has been read
// and the notes are ordered (still in file ticks).
void ApplyGeneralMidi(ImportRecord& r, MidiImportSound* sound) {
  for (int t = 0; t < kTrackCount; ++t) {
    MidiChannelSound channel;
    channel.program = r.program[t];
    channel.volume = TakeOpeningValue(r, LANE_VOLUME, t, MIDI_DEFAULT_VOLUME);
    channel.pan = TakeOpeningValue(r, LANE_PAN, t, MIDI_CENTRE_PAN);
    // Drum hits are one-shots: the pedal does not hold them.
    r.controls.Apply(*r.song, t, t, t != DRUM_CHANNEL);
    if (sound) sound->channel[t] = channel;
  }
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

int MidiVolumeToStrip(int volume) {
  const double share = static_cast<double>(std::clamp(volume, 0, MIDI_MAX_VALUE)) / MIDI_MAX_VALUE;
  return static_cast<int>(std::lround(share * share * STRIP_UNITY));
}

int MidiPanToStrip(int pan) { return (std::clamp(pan, 0, MIDI_MAX_VALUE) - MIDI_CENTRE_PAN) * 2; }

int ImportMidi(const char* path, int mode, CTrackSet& song, CTrackSet* clipboard,
               CTransport& transport, MidiImportSound* sound) {
  if (sound) *sound = MidiImportSound();
  if (!path || mode < MIDI_IMPORT_BY_TRACK || mode > MIDI_IMPORT_GENERAL_MIDI) return 1;
  // The open-note table is large; keep it off the stack.
  ImportRecord* record = new (std::nothrow) ImportRecord();
  if (!record) return 1;
  record->song = &song;
  record->mode = mode;
  std::fill(record->program, record->program + MIDI_CHANNELS, -1);
  FILE* file = OpenRegularFile(path);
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
  reader.m_OnControlChange = OnControlChange;
  reader.m_OnProgramChange = OnProgramChange;
  reader.m_OnText = OnText;
  reader.m_OnTempo = OnTempo;
  int result = ReadMidiFile(&reader);
  fclose(file);
  if (mode == MIDI_IMPORT_GENERAL_MIDI) {
    for (int t = 0; t < kTrackCount; ++t) song.SortNotes(t);
    ApplyGeneralMidi(*record, sound);
  }
  if (sound)
    for (int t = 0; t < kTrackCount; ++t) sound->drumTrack[t] = record->drumNotes[t] && !record->otherNotes[t];
  if (!AddGatheredLanes(*record) && record->abortReason == ABORT_NONE) {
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
