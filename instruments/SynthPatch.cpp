/*
 * Reads, writes and limits the synthesizer settings stored in a patch. Reader and writer pass
 * through the fields one by one in the same order and widths, so a change to one needs the same
 * change in the other. Reading checks only that the bytes are there; the values stay raw until
 * ClampSynthPatch has run.
 */
#include "instruments/SynthPatch.h"

#include <algorithm>

#include "instruments/Lfo.h"
#include "platform/BinaryFile.h"

namespace {

constexpr int DEFAULT_RESONANCE = 128;
constexpr int DEFAULT_CUTOFF = 16384;
constexpr double MAX_PITCH_BEND = 2.0;  // bend units of the "Pitchbend" lane

bool ReadFlags(FILE* f, SynthPatch* p) {
  return ReadU8(f, &p->mono) && ReadU8(f, &p->filterOn) && ReadU8(f, &p->ampEnvOn) &&
         ReadU8(f, &p->lfoOn);
}

bool ReadEnvelope(FILE* f, double* env) {
  for (int i = 0; i < 4; ++i) {
    if (!ReadF64(f, &env[i])) return false;
  }
  return true;
}

bool WriteEnvelope(FILE* f, const double* env) {
  for (int i = 0; i < 4; ++i) {
    if (!WriteF64(f, env[i])) return false;
  }
  return true;
}

// Entry 2 is a fraction from 0 to 1; the other three are times in seconds.
void ClampEnvelope(double* env) {
  env[0] = ClampFinite(env[0], 0.0, MAX_STAGE_SECONDS);
  env[1] = ClampFinite(env[1], 0.0, MAX_STAGE_SECONDS);
  env[2] = ClampFinite(env[2], 0.0, 1.0);
  env[3] = ClampFinite(env[3], 0.0, MAX_STAGE_SECONDS);
}

int32_t ClampLevel(int32_t v) { return std::clamp<int32_t>(v, 0, MAX_LEVEL); }

}  // namespace

// The negated comparison is what catches NaN, since every comparison with it is false. Infinities
// end at the matching bound, so the result is finite whenever both bounds are.
double ClampFinite(double value, double low, double high) {
  if (!(value >= low)) return low;  // also NaN
  return value > high ? high : value;
}

bool IsLfoShape(int shape) {
  return shape == LFO_SINE || shape == LFO_SQUARE || shape == LFO_RAMP || shape == LFO_RANDOM;
}

// Stops at the first failed read, leaving the patch partly filled, so callers should read into a
// scratch patch and apply it only on success.
bool ReadSynthPatch(FILE* f, SynthPatch* p) {
  for (uint8_t& w : p->wave) {
    if (!ReadU8(f, &w)) return false;
  }
  for (double& t : p->transpose) {
    if (!ReadF64(f, &t)) return false;
  }
  if (!ReadI32(f, &p->noise)) return false;
  for (int32_t& l : p->level) {
    if (!ReadI32(f, &l)) return false;
  }
  // The && chain runs left to right, which makes the order of these calls the order of the fields
  // in the file.
  return ReadFlags(f, p) && ReadEnvelope(f, p->ampEnv) && ReadEnvelope(f, p->filterEnv) &&
         ReadF32(f, &p->lfoSpeed) && ReadI32(f, &p->vibrato) && ReadI32(f, &p->tremolo) &&
         ReadI32(f, &p->wahWah) && ReadI32(f, &p->lfoAttack) && ReadI32(f, &p->lfoShape) &&
         ReadI32(f, &p->resonance) && ReadI32(f, &p->cutoff) && ReadF64(f, &p->pitchBend) &&
         ReadI32(f, &p->portamento) && ReadI32(f, &p->bendRange);
}

// Stops at the first failed write; what was already written stays in the file.
bool WriteSynthPatch(FILE* f, const SynthPatch& p) {
  for (uint8_t w : p.wave) {
    if (!WriteU8(f, w)) return false;
  }
  for (double t : p.transpose) {
    if (!WriteF64(f, t)) return false;
  }
  if (!WriteI32(f, p.noise)) return false;
  for (int32_t l : p.level) {
    if (!WriteI32(f, l)) return false;
  }
  return WriteU8(f, p.mono) && WriteU8(f, p.filterOn) && WriteU8(f, p.ampEnvOn) &&
         WriteU8(f, p.lfoOn) && WriteEnvelope(f, p.ampEnv) && WriteEnvelope(f, p.filterEnv) &&
         WriteF32(f, p.lfoSpeed) && WriteI32(f, p.vibrato) && WriteI32(f, p.tremolo) &&
         WriteI32(f, p.wahWah) && WriteI32(f, p.lfoAttack) && WriteI32(f, p.lfoShape) &&
         WriteI32(f, p.resonance) && WriteI32(f, p.cutoff) && WriteF64(f, p.pitchBend) &&
         WriteI32(f, p.portamento) && WriteI32(f, p.bendRange);
}

void ClampSynthPatch(SynthPatch* p) {
  for (uint8_t& w : p->wave) w = std::min<uint8_t>(w, MAX_WAVE);
  // NaN fails t == t and becomes 0, no transpose; ClampFinite alone would turn it into the lowest
  // transpose.
  for (double& t : p->transpose) t = t == t ? ClampFinite(t, -MAX_TRANSPOSE, MAX_TRANSPOSE) : 0.0;
  p->noise = ClampLevel(p->noise);
  for (int32_t& l : p->level) l = ClampLevel(l);
  ClampEnvelope(p->ampEnv);
  ClampEnvelope(p->filterEnv);
  // The LFO keeps its frequency below half the output rate itself.
  p->lfoSpeed = static_cast<float>(ClampFinite(p->lfoSpeed, 0.0, 1e6));
  p->vibrato = ClampLevel(p->vibrato);
  p->tremolo = ClampLevel(p->tremolo);
  p->wahWah = ClampLevel(p->wahWah);
  p->lfoAttack = ClampLevel(p->lfoAttack);
  // Shapes are separate codes, not a scale, so an unknown one falls back to sine instead of the
  // nearest code.
  if (!IsLfoShape(p->lfoShape)) p->lfoShape = LFO_SINE;
  // Resonance and cutoff return to their defaults when out of range, not to the nearest limit: a
  // resonance of -1 becomes 128, not 0.
  if (p->resonance < 0 || p->resonance > MAX_RESONANCE) p->resonance = DEFAULT_RESONANCE;
  if (p->cutoff < 0 || p->cutoff > MAX_CUTOFF) p->cutoff = DEFAULT_CUTOFF;
  p->pitchBend = ClampFinite(p->pitchBend, -MAX_PITCH_BEND, MAX_PITCH_BEND);
  p->portamento = std::clamp<int32_t>(p->portamento, 0, MAX_PORTAMENTO);
  p->bendRange = std::clamp<int32_t>(p->bendRange, MIN_BEND_RANGE, MAX_BEND_RANGE);
}
