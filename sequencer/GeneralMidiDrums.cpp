#include "sequencer/GeneralMidiDrums.h"

namespace {

// The kit's sounds, by the note that plays their pad.
enum KitNote {
  BASS_DRUM_2 = 35,
  BASS_DRUM = 36,
  SNARE = 38,
  CLAP = 39,  // the ride pad, with a slap on its strike
  ELECTRIC_SNARE = 40,
  LOW_FLOOR_TOM = 41,
  CLOSED_HAT = 42,
  HIGH_FLOOR_TOM = 43,
  PEDAL_HAT = 44,
  LOW_TOM = 45,
  OPEN_HAT = 46,
  CRASH = 49,
  RIDE = 51,
};

constexpr int kFirstMapped = 27;  // General MIDI 2 begins its drum notes here
constexpr int kLastMapped = 87;

// Notes 27..87 and the kit sound each plays: metal to the hats and cymbals,
// skins to the toms (six toms share three pads in pairs, so a fill still falls),
// clicks and woods to the pedal hat, the quietest short sound.
constexpr int kMap[kLastMapped - kFirstMapped + 1] = {
    CLOSED_HAT,      // 27 high Q
    ELECTRIC_SNARE,  // 28 slap
    CLOSED_HAT,      // 29 scratch push
    CLOSED_HAT,      // 30 scratch pull
    PEDAL_HAT,       // 31 sticks
    PEDAL_HAT,       // 32 square click
    PEDAL_HAT,       // 33 metronome click
    RIDE,            // 34 metronome bell
    BASS_DRUM_2,     // 35 acoustic bass drum
    BASS_DRUM,       // 36 bass drum
    ELECTRIC_SNARE,  // 37 side stick
    SNARE,           // 38 acoustic snare
    CLAP,            // 39 hand clap
    ELECTRIC_SNARE,  // 40 electric snare
    LOW_FLOOR_TOM,   // 41 low floor tom
    CLOSED_HAT,      // 42 closed hi-hat
    LOW_FLOOR_TOM,   // 43 high floor tom
    PEDAL_HAT,       // 44 pedal hi-hat
    HIGH_FLOOR_TOM,  // 45 low tom
    OPEN_HAT,        // 46 open hi-hat
    HIGH_FLOOR_TOM,  // 47 low-mid tom
    LOW_TOM,         // 48 hi-mid tom
    CRASH,           // 49 crash cymbal 1
    LOW_TOM,         // 50 high tom
    RIDE,            // 51 ride cymbal 1
    CRASH,           // 52 Chinese cymbal
    RIDE,            // 53 ride bell
    CLOSED_HAT,      // 54 tambourine
    CRASH,           // 55 splash cymbal
    PEDAL_HAT,       // 56 cowbell
    CRASH,           // 57 crash cymbal 2
    OPEN_HAT,        // 58 vibraslap
    RIDE,            // 59 ride cymbal 2
    LOW_TOM,         // 60 hi bongo
    HIGH_FLOOR_TOM,  // 61 low bongo
    LOW_TOM,         // 62 mute hi conga
    LOW_TOM,         // 63 open hi conga
    HIGH_FLOOR_TOM,  // 64 low conga
    LOW_TOM,         // 65 high timbale
    HIGH_FLOOR_TOM,  // 66 low timbale
    PEDAL_HAT,       // 67 high agogo
    PEDAL_HAT,       // 68 low agogo
    CLOSED_HAT,      // 69 cabasa
    CLOSED_HAT,      // 70 maracas
    PEDAL_HAT,       // 71 short whistle
    PEDAL_HAT,       // 72 long whistle
    CLOSED_HAT,      // 73 short guiro
    OPEN_HAT,        // 74 long guiro
    PEDAL_HAT,       // 75 claves
    PEDAL_HAT,       // 76 hi wood block
    PEDAL_HAT,       // 77 low wood block
    LOW_TOM,         // 78 mute cuica
    HIGH_FLOOR_TOM,  // 79 open cuica
    CLOSED_HAT,      // 80 mute triangle
    OPEN_HAT,        // 81 open triangle
    CLOSED_HAT,      // 82 shaker
    CLOSED_HAT,      // 83 jingle bell
    OPEN_HAT,        // 84 bell tree
    PEDAL_HAT,       // 85 castanets
    LOW_FLOOR_TOM,   // 86 mute surdo
    LOW_FLOOR_TOM,   // 87 open surdo
};

}  // namespace

int GeneralMidiDrumNote(int note) {
  if (note < kFirstMapped || note > kLastMapped) return note;
  return kMap[note - kFirstMapped];
}
