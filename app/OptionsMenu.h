#pragma once
#include <cstddef>

// The options menu: its switches, each showing its state in the tab column.
constexpr int OPTION_FOLLOW_SONG = 1;
constexpr int OPTION_LOOP_MODE = 2;
constexpr int OPTION_SOLO_TRACK = 3;
constexpr int OPTION_MUTE_TRACK = 4;
constexpr int OPTION_TRACK_NAMES = 5;
constexpr int OPTION_METRONOME = 6;
// Playing live: the computer keyboard as a piano, recording, and how.
constexpr int OPTION_KEYS_PLAY = 7;
constexpr int OPTION_RECORD = 8;
constexpr int OPTION_RECORD_QUANTIZE = 9;
constexpr int OPTION_MIDI_OMNI = 10;  // on: every MIDI channel plays the current track

// The switches' current states, as the menu shows them.
struct OptionStates {
  bool followSong, loopMode, soloTrack, muteTrack, trackNames, metronome;
  bool keysPlay, record, recordQuantize, midiOmni;
};

// The menu string, built fresh from the states ("01Follow Song \t:ON,...").
void BuildOptionsMenu(const OptionStates& states, char* out, size_t size);
