// Page and controller events of the classic synthesizer.
#include <algorithm>
#include <cmath>

#include "instruments/PolySynth.h"
#include "ui/Widget.h"

namespace {

// Controller lanes send 0..64; these map them onto the parameters' ranges.
constexpr float CUTOFF_PER_STEP = 512.0f;
// The top lane value 64 gives 256; SetResonance clamps the result.
constexpr float RESONANCE_PER_STEP = 4.0f;
constexpr double PORTAMENTO_PER_STEP = 3.9;
// Lane value 32 is no bend; 0 and 64 give -2 and +2.
constexpr double BEND_CENTRE = 32.0;
constexpr double BEND_PER_STEP = 2.0 * 0.03125;

// A value truncated to a whole number; values no int can hold (and NaN)
// are brought inside first.
int Whole(double value) {
  // NaN is the one value unequal to itself. std::clamp would hand it through, and converting it to
  // int is undefined.
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

// The page ids of an oscillator's octave, semitone and detune knobs.
struct TuningIds {
  int octave, semitone, detune;
};
constexpr float OCTAVE_KNOB_RANGE = 3.0f;
constexpr float SEMITONE_KNOB_RANGE = 11.0f;
constexpr float DETUNE_KNOB_RANGE = 1.0f;
// Indexed by oscillator, and the ids must match OCTAVE_ID in SetOscTranspose, which writes the
// same knobs as octave, octave + 1 and octave + 2.
constexpr TuningIds TUNING[OSC_COUNT] = {{6, 7, 8}, {14, 15, 16}, {71, 72, 73}};

int TuningOsc(int id) {
  for (int k = 0; k < OSC_COUNT; ++k) {
    if (id == TUNING[k].octave || id == TUNING[k].semitone || id == TUNING[k].detune) return k;
  }
  return -1;
}

int LevelOsc(int id) { return id == 17 ? 0 : id == 18 ? 1 : id == 80 ? 2 : -1; }

}  // namespace

// One of an oscillator's tuning knobs changed: the transpose is rebuilt from
// the three page values, with the changed one taken from the event.
void CPolySynth::SetTransposeFromPage(int osc, int changedId, float value) {
  const TuningIds& ids = TUNING[osc];
  // Held to the knob's range, so the sums below stay small.
  const float range = changedId == ids.octave     ? OCTAVE_KNOB_RANGE
                      : changedId == ids.semitone ? SEMITONE_KNOB_RANGE
                                                  : DETUNE_KNOB_RANGE;
  value = value == value ? std::clamp(value, -range, range) : 0.0f;
  const int whole = Whole(value);
  double transpose;
  if (changedId == ids.octave) {
    // Octave 2 with a stored semitone of -3 and detune of 0.25 gives 24 - 3 + 0.25 = 21.25. Octave
    // and semitone count in whole steps, truncated toward zero, while detune keeps its fraction.
    transpose = GetParam(ids.detune) + 12.0 * whole + Whole(GetParam(ids.semitone));
    SetParam(changedId, whole);
  } else if (changedId == ids.semitone) {
    transpose = whole + 12.0 * Whole(GetParam(ids.octave)) + GetParam(ids.detune);
    SetParam(changedId, whole);
  } else {
    // Added in single precision.
    transpose = static_cast<float>(12 * Whole(GetParam(ids.octave)) + Whole(GetParam(ids.semitone))) + value;
    SetParam(changedId, value);
  }
  // NoteOn copies this into the voice's setup, so a change here reaches the next note and not
  // those already sounding.
  m_Transpose[osc] = transpose == transpose ? std::clamp(transpose, -MAX_TRANSPOSE, MAX_TRANSPOSE) : 0.0;
}

bool CPolySynth::HandleLfoEvent(int id, float value, int whole) {
  // Shared by the four level knobs, which break out to the common SetParam below; the other cases
  // store their own page value and return.
  const int level = std::clamp(whole, 0, MAX_LEVEL);
  switch (id) {
    case 33:
      m_LfoSpeed = static_cast<float>(ClampFinite(value, 0.0, 1e6));
      SetParam(33, m_LfoSpeed);
      return true;
    case 34:
      m_LfoAttack = level;
      break;
    case 35:
      m_Tremolo = level;
      break;
    case 36:
      m_Vibrato = level;
      break;
    case 37:
      m_WahWah = level;
      break;
    case 38:
      m_LfoOn = whole != 0;
      SetParam(38, whole != 0 ? 1.0 : 0.0);
      return true;
    case 39:
    case 40:
    case 41:
    case 42: {
      static const int SHAPE[4] = {LFO_SINE, LFO_SQUARE, LFO_RAMP, LFO_RANDOM};
      // The other settings are passed back unchanged. If the new LFO cannot be made, the old shape
      // stays in use and the event still counts as handled.
      SetLfo(SHAPE[id - 39], m_LfoSpeed, m_LfoAttack, m_Vibrato, m_Tremolo, m_WahWah, m_LfoOn);
      return true;
    }
    default:
      return false;
  }
  SetParam(id, level);
  return true;
}

bool CPolySynth::HandleVoiceEvent(int id, float value, int whole, bool controller) {
  double env[4];
  switch (id) {
    case 19:
      m_Noise = std::clamp(whole, 0, MAX_LEVEL);
      SetParam(19, m_Noise);
      return true;
    case 20:
      // The switch means mono, which is mode 0, so a nonzero value maps to 0.
      SetPolyMode(value != 0.0f ? 0 : 1);
      return true;
    case 21:
    case 22:
    case 23:
    case 24:
      for (int i = 0; i < 4; ++i) env[i] = m_AmpEnv[i];
      // One stage is replaced and all four go back through the setter, which clamps them and
      // updates every voice under the lock. Id 23 lands in env[2], the sustain, held to 0..1.
      env[id - 21] = value;
      SetAmpEnvelope(env[0], env[1], env[2], env[3], m_AmpEnvOn);
      return true;
    case 25:
      m_AmpEnvOn = whole != 0;
      SetParam(25, whole != 0 ? 1.0 : 0.0);
      return true;
    case 26:
    case 27:
    case 28:
    case 29:
      for (int i = 0; i < 4; ++i) env[i] = m_FilterEnv[i];
      env[id - 26] = value;
      SetFilterEnvelope(env[0], env[1], env[2], env[3], m_FilterOn);
      return true;
    case 32:
      m_FilterOn = whole != 0;
      SetParam(32, whole != 0 ? 1.0 : 0.0);
      return true;
    case 30:
      // Lanes are scaled before truncation, so 64 becomes 32768 ahead of the clamp in SetCutoff; a
      // page knob already sends the cutoff itself.
      SetCutoff(Whole(controller ? value * CUTOFF_PER_STEP : value));
      return true;
    case 31:
      SetResonance(Whole(controller ? value * RESONANCE_PER_STEP : value));
      return true;
    case 43:
      // Overwrites the velocity of every sounding voice, so the level set at note-on is lost until
      // the next note.
      SetAftertouch(std::clamp(whole, 0, MAX_VELOCITY));
      return true;
    case 44:
      // A NaN or infinity would pass through pow into the voices' pitch. Value 48 gives a bend of
      // 1, which at range 2 is a factor of 2^(1/12), about 1.059.
      if (std::isfinite(value)) ApplyBend((value - BEND_CENTRE) * BEND_PER_STEP);
      return true;
    case 70:
      SetWaveform(FM_SLOT, whole != 0 ? WAVEFORM_SINE : 0);
      return true;
    case 81:
      SetPortamento(controller ? Whole(whole * PORTAMENTO_PER_STEP) : whole);
      return true;
    case 82:
      // ApplyBend reads the range when a bend arrives, so voices already bent keep their pitch
      // until the next bend event.
      m_BendRange = std::clamp(whole, MIN_BEND_RANGE, MAX_BEND_RANGE);
      SetParam(82, m_BendRange);
      return true;
    default:
      return false;
  }
}

bool CPolySynth::HandleEvent(CWidget* widget) {
  if (!widget) return false;
  const int id = widget->m_Id;
  const float value = widget->m_Value;
  const int whole = Whole(widget->GetValue());
  const bool controller = widget->m_Flags == CONTROLLER_EVENT;

  if (id >= 1 && id <= 5) {
    // Id 1 is code 0, which leaves the oscillator without a source; ids 2 to 5 pick wave tables 0
    // to 3.
    SetWaveform(0, id - 1);
    return true;
  }
  if (id >= 9 && id <= 13) {
    SetWaveform(1, id - 9);
    return true;
  }
  const int tuning = TuningOsc(id);
  if (tuning >= 0) {
    SetTransposeFromPage(tuning, id, value);
    return true;
  }
  const int level = LevelOsc(id);
  if (level >= 0) {
    m_Level[level] = std::clamp(whole, 0, MAX_LEVEL);
    SetParam(id, m_Level[level]);
    return true;
  }
  // The two handlers share no ids, so their order does not matter; false means that no control
  // here has this id.
  return HandleLfoEvent(id, value, whole) || HandleVoiceEvent(id, value, whole, controller);
}
