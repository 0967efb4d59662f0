/*
 * Formats the switch states into one menu string of numbered entries.
 */
#include "app/OptionsMenu.h"

#include <cstdio>

void BuildOptionsMenu(const OptionStates& s, char* out, size_t size) {
  auto on = [](bool state) { return state ? "ON" : "OFF"; };
  // The two-digit numbers match the OPTION_ constants and must change with them; text beyond size
  // is cut off.
  std::snprintf(out, size,
                "01Follow Song \t:%s,02Loop Mode \t:%s,03Solo Track \t:%s,04Mute Track \t:%s,05Track Names \t:%s,"
                "06Metronome \t:%s,00,07Keys Play Notes \t:%s,08Record \t:%s,09Rec Quantize \t:%s,"
                "10MIDI Omni \t:%s",
                on(s.followSong), on(s.loopMode), on(s.soloTrack), on(s.muteTrack), on(s.trackNames),
                on(s.metronome), on(s.keysPlay), on(s.record), on(s.recordQuantize), on(s.midiOmni));
}
