#include "instruments/Envelope.h"

#include <algorithm>

int LevelStep(double span, int rate, double seconds) {
  double step = span / (static_cast<double>(rate) * seconds);
  // A rate of 0 or a huge span must not overflow the int; one sample is the
  // fastest any stage can go.
  if (!(step < LEVEL_FULL)) return LEVEL_FULL;
  if (!(step > 0.0)) return 0;
  return static_cast<int>(step);
}

namespace {

double StageSeconds(double seconds) {
  return (seconds < MIN_STAGE_SECONDS || seconds != seconds) ? MIN_STAGE_SECONDS : seconds;
}

}  // namespace

void CEnvelope::SetAttack(double seconds) {
  m_AttackStep = LevelStep(LEVEL_FULL, m_SampleRate, StageSeconds(seconds));
}

void CEnvelope::SetDecay(double seconds) {
  m_DecayStep = LevelStep(LEVEL_FULL, m_SampleRate, StageSeconds(seconds));
}

void CEnvelope::SetSustain(double fraction) {
  // Outside 0..1 the level would leave the 24-bit range the gain shift expects.
  double f = (fraction > 0.0) ? std::min(fraction, 1.0) : 0.0;
  m_SustainLevel = static_cast<int>(f * LEVEL_FULL);
}

void CEnvelope::SetRelease(double seconds) {
  m_ReleaseStep = LevelStep(m_SustainLevel, m_SampleRate, StageSeconds(seconds));
}

void CEnvelope::SetADSR(double attack, double decay, double sustain, double release) {
  SetAttack(attack);
  SetDecay(decay);
  SetSustain(sustain);
  SetRelease(release);
}

void CEnvelope::Trigger() {
  m_Target = LEVEL_FULL;
  m_Level = 0;
  m_Step = m_AttackStep;
  m_State = ATTACK;
  m_Gate = 1;
}

void CEnvelope::Release() {
  m_State = RELEASE;
  m_Gate = 0;
}
