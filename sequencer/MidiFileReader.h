#pragma once
#include <cstdint>
#include <cstdio>

// Event-driven reader of Standard MIDI Files. The caller fills a
// MidiFileReader with its handlers and an open file; ReadMidiFile parses the
// whole file and calls one handler per event. A handler returning non-zero
// stops the parse with MIDI_ABORTED. Times are absolute, in the file's ticks.

// Results of ReadMidiFile.
constexpr int MIDI_OK = 0;
constexpr int MIDI_ABORTED = 1;              // a handler returned non-zero
constexpr int MIDI_READ_ERROR = 2;           // read error or end of file
constexpr int MIDI_CHUNK_ENDED = 3;          // a chunk ended inside an item
constexpr int MIDI_BAD_CHUNK_ID = 4;
constexpr int MIDI_BAD_STATUS = 5;           // unexpected status byte
constexpr int MIDI_CONTINUATION_EXPECTED = 6;
constexpr int MIDI_NO_RUNNING_STATUS = 7;    // data byte before any status
constexpr int MIDI_NUMBER_TOO_LARGE = 8;     // variable-length or time overflow
constexpr int MIDI_OUT_OF_MEMORY = 9;

using MidiHeaderHandler = int (*)(void* user, int format, int tracks, int division);
using MidiTrackHandler = int (*)(void* user, int track);
using MidiNoteHandler = int (*)(void* user, int32_t time, int channel, int key, int velocity);
using MidiControlHandler = int (*)(void* user, int32_t time, int channel, int number, int value);
using MidiChannelValueHandler = int (*)(void* user, int32_t time, int channel, int value);
using MidiBytesHandler = int (*)(void* user, int32_t time, int length, const uint8_t* bytes);
using MidiTimeHandler = int (*)(void* user, int32_t time);
using MidiValueHandler = int (*)(void* user, int32_t time, int value);
using MidiTextHandler = int (*)(void* user, int32_t time, int type, int length, const char* text);
using MidiSmpteHandler = int (*)(void* user, int32_t time, int hours, int minutes, int seconds,
                                 int frames, int fraction);
using MidiTimeSignatureHandler = int (*)(void* user, int32_t time, int numerator, int denominator,
                                         int clocksPerClick, int notated32ndsPerQuarter);
using MidiKeySignatureHandler = int (*)(void* user, int32_t time, int sharps, int minor);
using MidiMetaHandler = int (*)(void* user, int32_t time, int type, int length,
                                const uint8_t* bytes);

// Reader context, one per parse. Handlers left null do nothing.
struct MidiFileReader {
  void* m_User = nullptr;  // passed to every handler
  FILE* m_File = nullptr;  // read byte by byte from its current position
  // Bytes of the current meta or system-exclusive event (owned during a parse;
  // released before ReadMidiFile returns).
  uint8_t* m_Buffer = nullptr;
  int m_BufferCapacity = 0;
  int m_BufferLength = 0;
  // When set, a system-exclusive message that does not end with 0xF7 is
  // continued by 0xF7 packets until one ends with 0xF7.
  int16_t m_ContinuationMode = 0;

  MidiHeaderHandler m_OnHeader = nullptr;
  MidiTrackHandler m_OnTrackStart = nullptr;
  MidiTrackHandler m_OnTrackEnd = nullptr;
  MidiNoteHandler m_OnNoteOff = nullptr;
  MidiNoteHandler m_OnNoteOn = nullptr;
  MidiNoteHandler m_OnKeyPressure = nullptr;
  MidiControlHandler m_OnControlChange = nullptr;
  MidiChannelValueHandler m_OnProgramChange = nullptr;
  MidiChannelValueHandler m_OnChannelPressure = nullptr;
  MidiChannelValueHandler m_OnPitchBend = nullptr;  // -8192 .. 8191
  MidiBytesHandler m_OnSysEx = nullptr;             // bytes begin with 0xF0
  MidiValueHandler m_OnSequenceNumber = nullptr;
  MidiTextHandler m_OnText = nullptr;               // types 1..15, zero-terminated
  MidiTimeHandler m_OnEndOfTrack = nullptr;
  MidiValueHandler m_OnTempo = nullptr;             // microseconds per quarter note
  MidiSmpteHandler m_OnSmpteOffset = nullptr;
  MidiTimeSignatureHandler m_OnTimeSignature = nullptr;
  MidiKeySignatureHandler m_OnKeySignature = nullptr;
  MidiBytesHandler m_OnSequencerSpecific = nullptr;
  MidiMetaHandler m_OnOtherMeta = nullptr;
  MidiBytesHandler m_OnEscapedBytes = nullptr;
};

// Parses the file from its current position; returns one of the MIDI_ codes.
int ReadMidiFile(MidiFileReader* reader);
