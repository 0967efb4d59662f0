/*
 * Creates and deletes instruments by type code and gives new ones their starting settings. The
 * synthesizer, sampler and PadSynth share one routine fed from a table of defaults, while a drum
 * kit is left as constructed. The type passed to ApplyInstrumentDefaults must be the one the
 * object was created with, because it selects an unchecked cast.
 */
#include "instruments/InstrumentFactory.h"

#include <new>

#include "instruments/DrumKit.h"
#include "instruments/Lfo.h"
#include "instruments/PadSynth.h"
#include "instruments/PolySynth.h"
#include "instruments/Sample.h"
#include "instruments/Sampler.h"

namespace {

// One column of the defaults table of the synthesizer family.
struct SynthDefaults {
  int osc2Wave;
  bool tuneOscillators;  // OSC1 0.0 and OSC2 0.1 semitones
  bool mono;
  double amp[4];
  bool filterOn;
  int cutoff;
};

constexpr SynthDefaults POLY_DEFAULTS = {WAVEFORM_SAW, true, true, {0.0, 0.05, 0.5, 1.5}, true, 7000};
// The sampler and the PadSynth play OSC1 alone, polyphonically, unfiltered.
constexpr SynthDefaults SAMPLE_DEFAULTS = {0, false, false, {0.0, 0.1, 1.0, 0.5}, false, 16000};

constexpr double OSC2_DETUNE = 0.1;
constexpr double LFO_SPEED = 5.0;
constexpr int LFO_ATTACK = 12;
constexpr int LFO_TREMOLO = 64;
constexpr int OSC_LEVEL = 32;

void ApplySynthDefaults(CPolySynth* synth, const SynthDefaults& d) {
  synth->SetWaveform(0, WAVEFORM_SAW);
  synth->SetWaveform(1, d.osc2Wave);
  if (d.tuneOscillators) {
    synth->SetOscTranspose(0, 0.0);
    synth->SetOscTranspose(1, OSC2_DETUNE);
  }
  synth->SetLevels(OSC_LEVEL, OSC_LEVEL, 0);
  // The flag is inverted here: mono selects mode 0.
  synth->SetPolyMode(d.mono ? 0 : 1);
  synth->SetAmpEnvelope(d.amp[0], d.amp[1], d.amp[2], d.amp[3], true);
  // The filter envelope's times are the same for every type; only the last argument comes from the
  // table.
  synth->SetFilterEnvelope(0.0, 0.1, 0.5, 1.5, d.filterOn);
  synth->SetCutoff(d.cutoff);
  synth->SetResonance(0);
  synth->SetLfo(LFO_SINE, LFO_SPEED, LFO_ATTACK, 0, LFO_TREMOLO, 0, false);
}

}  // namespace

CInstrument* CreateInstrument(int type) {
  switch (type) {
    case INSTRUMENT_POLYSYNTH:
      // An allocation that fails gives null instead of throwing, so callers must test the result.
      return new (std::nothrow) CPolySynth;
    case INSTRUMENT_SAMPLER:
      return new (std::nothrow) CSampler;
    case INSTRUMENT_DRUMKIT:
      return new (std::nothrow) CDrumKit;
    case INSTRUMENT_PADSYNTH:
      return new (std::nothrow) CPadSynth;
    default:
      return nullptr;
  }
}

void DeleteInstrument(CInstrument* instrument, int type) {
  (void)type;  // every class deletes through its virtual destructor
  delete instrument;
}

void ApplyInstrumentDefaults(CInstrument* instrument, int type) {
  // Null is accepted, so a result of CreateInstrument can be passed on untested.
  if (!instrument) return;
  switch (type) {
    case INSTRUMENT_POLYSYNTH:
      ApplySynthDefaults(static_cast<CPolySynth*>(instrument), POLY_DEFAULTS);
      break;
    case INSTRUMENT_SAMPLER:
      ApplySynthDefaults(static_cast<CPolySynth*>(instrument), SAMPLE_DEFAULTS);
      break;
    case INSTRUMENT_PADSYNTH:
      ApplySynthDefaults(static_cast<CPolySynth*>(instrument), SAMPLE_DEFAULTS);
      // Build runs after the defaults are in place, so it sees the new settings rather than the
      // constructor's.
      if (auto* pad = dynamic_cast<CPadSynth*>(instrument)) pad->Build();  // shows "Working"
      break;
    default:
      break;
  }
}
