#pragma once

class CPolySynth;
class CSample;

// Puts the content of `fresh` in place of `target`, a sample the synth's
// voices may be playing, under the audio lock. Voices reading the old data
// move to the new data when both have the same length (a rebuilt table, a
// normalized sample: the positions stay valid) and are stopped otherwise.
// The old content ends in `fresh`, to be freed by the caller after the lock.
void ExchangeSource(CPolySynth& synth, CSample& target, CSample& fresh);
