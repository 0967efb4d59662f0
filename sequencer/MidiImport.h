#pragma once

#include "sequencer/TrackSet.h"

class CTransport;

// How a Standard MIDI File's events are sorted into the song's 16 tracks.
constexpr int MIDI_IMPORT_BY_TRACK = 1;    // file track i -> song track i
constexpr int MIDI_IMPORT_BY_CHANNEL = 2;  // MIDI channel n -> song track n
// By channel, and also what the file says about the sound: programs, volume,
// pan, expression, the sustain pedal and the General MIDI drum notes.
constexpr int MIDI_IMPORT_GENERAL_MIDI = 3;

// The synthesizer's "Pitchbend" controller, which imported pitch bends drive.
constexpr int MIDI_IMPORT_BEND_PARAM = 44;

// The strip's page ids that imported volume and pan lanes drive.
constexpr int MIDI_IMPORT_VOLUME_PARAM = 1;
constexpr int MIDI_IMPORT_PAN_PARAM = 2;

// General MIDI's values for a channel the file does not set.
constexpr int MIDI_DEFAULT_VOLUME = 100;
constexpr int MIDI_CENTRE_PAN = 64;

// What a General MIDI import learned about each channel's sound; -1 where the
// file says nothing. Values are the file's, 0..127.
struct MidiChannelSound {
  int program = -1;  // the first program change
  int volume = -1;   // controller 7 up to the channel's first note
  int pan = -1;      // controller 10 up to the channel's first note
};
struct MidiImportSound {
  MidiChannelSound channel[kTrackCount];
  // The song tracks whose notes all came on MIDI channel 10 (every mode).
  bool drumTrack[kTrackCount] = {};
};

// Controller 7 to a strip volume 0..64, on General MIDI's curve
// (40 log10(v / 127) dB, so 127 is unity and the default 100 about -4 dB).
int MidiVolumeToStrip(int volume);
// Controller 10 (0 left, 64 centre, 127 right) to a strip pan -128..126.
int MidiPanToStrip(int pan);

// Reads the file's notes, pitch bends and (by track) track names into `song`,
// which the caller has usually cleared. Song positions are held in the file's
// ticks while reading and then rescaled to the transport's ticks per step; a
// tempo set at time 0 becomes the transport's tempo (and the clipboard, when
// given, is rescaled with it). Truncated imports (too many notes, tracks or
// controller points) show a message box captioned "Import Midi".
// In General MIDI mode the opening volume and pan of every channel go to
// `sound` (when given) with its first program, later changes become the
// strip's volume and pan lanes, expression scales the velocities, the
// sustain pedal lengthens the notes it holds and channel 10's drum notes move
// onto the drum kit's pads.
// Returns 0 when the file was read, completely or up to a truncation; 1 when
// it could not be opened or was malformed (what was read up to the fault
// stays, placed at the right song times).
int ImportMidi(const char* path, int mode, CTrackSet& song, CTrackSet* clipboard,
               CTransport& transport, MidiImportSound* sound = nullptr);

// The same on the studio's song, clipboard and transport.
int ImportMidi(const char* path, int mode);
