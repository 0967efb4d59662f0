#pragma once

// The bundled patch that plays a General MIDI program: one per family of
// eight programs (piano, chromatic percussion, organ, guitar, bass, strings,
// ensemble, brass, reed, pipe, synth lead, synth pad, synth effects, ethnic,
// percussive, sound effects), from the program's patches folder.
struct GeneralMidiPatch {
  const char* family;  // also the imported track's name
  const char* file;    // in the patches folder
  int instrumentType;  // the instrument that loads it
};

constexpr int kGeneralMidiFamilies = 16;
constexpr int kProgramsPerFamily = 8;

// Programs 0..127; anything else is the piano, General MIDI's program when a
// channel names none.
const GeneralMidiPatch& GeneralMidiPatchFor(int program);

// What plays MIDI channel 10.
constexpr const char* kGeneralMidiDrumsName = "Drums";
