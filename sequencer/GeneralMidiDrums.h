#pragma once

// The drum kit plays the pad of a note's pitch class, and the default kit puts
// each General MIDI drum sound on the pad of its own note (kick 36, snare 38,
// closed hat 42, open hat 46, crash 49, ride 51, toms 41/43/45 ...). The
// General MIDI notes that share a pitch class with one of those would play
// the wrong sound (48, the hi-mid tom, would play the kick), so a General MIDI
// import moves every drum note of channel 10 onto the note of the kit sound
// that stands in for it. Notes outside the General MIDI drum range keep their
// pitch (and play by pitch class as before).
int GeneralMidiDrumNote(int note);
