/*
 * Maps a General MIDI program to its family's patch by integer division into a fixed table, so
 * eight neighbouring programs share one row.
 */
#include "app/GeneralMidiPatch.h"

#include "instruments/Instrument.h"

namespace {

// The row's position is the family number, so the order must stay as it is: moving a row changes
// which programs reach it.
const GeneralMidiPatch kFamilies[kGeneralMidiFamilies] = {
    {"Piano", "piano.poly", INSTRUMENT_POLYSYNTH},
    {"Chromatic Percussion", "bell.poly", INSTRUMENT_POLYSYNTH},
    {"Organ", "organ.poly", INSTRUMENT_POLYSYNTH},
    {"Guitar", "guitar.poly", INSTRUMENT_POLYSYNTH},
    {"Bass", "bass.poly", INSTRUMENT_POLYSYNTH},
    {"Strings", "strings.pad", INSTRUMENT_PADSYNTH},
    {"Ensemble", "choir.pad", INSTRUMENT_PADSYNTH},
    {"Brass", "brass.poly", INSTRUMENT_POLYSYNTH},
    {"Reed", "reed.poly", INSTRUMENT_POLYSYNTH},
    {"Pipe", "flute.poly", INSTRUMENT_POLYSYNTH},
    {"Synth Lead", "lead.poly", INSTRUMENT_POLYSYNTH},
    {"Synth Pad", "warm.pad", INSTRUMENT_PADSYNTH},
    {"Synth Effects", "glass.pad", INSTRUMENT_PADSYNTH},
    {"Ethnic", "pluck.poly", INSTRUMENT_POLYSYNTH},
    {"Percussive", "percussive.poly", INSTRUMENT_POLYSYNTH},
    {"Sound Effects", "effects.poly", INSTRUMENT_POLYSYNTH},
};

}  // namespace

const GeneralMidiPatch& GeneralMidiPatchFor(int program) {
  if (program < 0 || program >= kGeneralMidiFamilies * kProgramsPerFamily) program = 0;
  // Program 38 gives 38 / 8 = 4, the bass row.
  return kFamilies[program / kProgramsPerFamily];
}
