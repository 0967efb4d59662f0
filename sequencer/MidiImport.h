#pragma once

class CTrackSet;
class CTransport;

// How a Standard MIDI File's events are sorted into the song's 16 tracks.
constexpr int MIDI_IMPORT_BY_TRACK = 1;    // file track i -> song track i
constexpr int MIDI_IMPORT_BY_CHANNEL = 2;  // MIDI channel n -> song track n

// The synthesizer's "Pitchbend" controller, which imported pitch bends drive.
constexpr int MIDI_IMPORT_BEND_PARAM = 44;

// Reads the file's notes, pitch bends and (by track) track names into `song`,
// which the caller has usually cleared. Song positions are held in the file's
// ticks while reading and then rescaled to the transport's ticks per step; a
// tempo set at time 0 becomes the transport's tempo (and the clipboard, when
// given, is rescaled with it). Truncated imports (too many notes, tracks or
// controller points) show a message box captioned "Import Midi".
// Returns 0 when the file was read, completely or up to a truncation; 1 when
// it could not be opened or was malformed (what was read up to the fault
// stays, placed at the right song times).
int ImportMidi(const char* path, int mode, CTrackSet& song, CTrackSet* clipboard,
               CTransport& transport);

// The same on the studio's song, clipboard and transport.
int ImportMidi(const char* path, int mode);
