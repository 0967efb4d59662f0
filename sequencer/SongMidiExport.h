#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sequencer/TrackSet.h"

class CMidiFileWriter;

// What a MIDI file needs of a song beyond its tracks.
struct MidiExportSettings {
  int tempo = 140;        // beats per minute
  int beatsPerBar = 4;
  int stepsPerBeat = 8;
  int songEnd = 0;        // ticks; the first file track lasts at least this long
  bool drumTrack[kTrackCount] = {};  // tracks played by a drum kit
  std::string title;      // names the first file track when song track 0 has no name
  // The General MIDI program at time 0 of each track with notes (drum
  // kits: the kit on channel 10); -1 writes none.
  int program[kTrackCount];
  MidiExportSettings() {
    for (int& p : program) p = -1;
  }
};

// Turns a song into a type-1 Standard MIDI File. File track i holds song
// track i, up to the last track with notes, so importing by track puts
// every note back on its own track (and channel strip); the first file track
// also carries the tempo and time signature at time 0 and lasts to the song
// end. Tracks without notes in between stay as empty tracks with just their
// name; their controller points are not written.
//
// Times: a quarter note is 8 steps and kDivision file ticks, so notes on
// steps land on whole file ticks; song ticks are converted through the
// song's ticks per step. The tempo is the song's own (whole BPM come back
// as the same BPM on import). Velocities double (the song's 0..64 is the
// file's 0..127). The synthesizer's pitch-bend lane becomes pitch bend.
// Each track has its own channel, drum kits channel 10.
//
// MIDI cannot hold two sounding notes of one key on one channel: a note is
// cut where the next of its pitch starts, and of two starting together only
// the longer one stays.
class CSongMidiExport {
public:
  static constexpr int kDivision = 960;        // file ticks per quarter note
  static constexpr int kStepsPerQuarter = 8;
  static constexpr int kDrumChannel = 9;       // MIDI channel 10
  static constexpr int kBendParam = 44;        // the synthesizer's "Pitchbend" lane
  static constexpr int kBendCentre = 8192;

  CSongMidiExport(const CTrackSet& song, const MidiExportSettings& settings);

  // The MIDI channel (0..15) that a song track's events use.
  int ChannelOf(int track) const { return m_Channel[track]; }
  // Song ticks to file ticks, to the nearest.
  uint64_t FileTicks(uint64_t songTicks) const;

  // Fills the writer with the whole file; false when the song does not fit
  // a MIDI file (times beyond what its delta times can hold).
  bool Build(CMidiFileWriter& writer) const;
  // Build and Save in one; false leaves no file behind.
  bool Save(const std::string& path) const;

  // The file's tempo: microseconds per quarter note (8 steps).
  uint32_t MicrosecondsPerQuarter() const;

private:
  struct Event {
    uint64_t time;
    int kind;  // at one time in this order: note-offs, bends, note-ons
    int data1, data2;
  };

  void PlanChannels();
  int LastTrackWithNotes() const;
  uint64_t LastNoteEnd() const;  // song ticks
  void TrackEvents(int track, std::vector<Event>* events) const;
  void NoteEvents(int track, std::vector<Event>* events) const;
  void BendEvents(int track, std::vector<Event>* events) const;
  void WriteTempoMap(CMidiFileWriter& writer) const;
  bool WriteTrack(CMidiFileWriter& writer, int track, uint64_t endAtLeast) const;
  std::string FileTrackName(int track) const;

  const CTrackSet& m_Song;
  MidiExportSettings m_Settings;
  int m_Channel[kTrackCount];
};
