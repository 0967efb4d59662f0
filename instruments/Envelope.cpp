#include "instruments/Envelope.h"

#include <algorithm>

#include "platform/VectorClones.h"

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

namespace {

// The smallest whole q with q x divisor >= dividend, for divisor > 0.
int64_t CeilDiv(int64_t dividend, int64_t divisor) {
  return dividend <= 0 ? -(-dividend / divisor) : (dividend + divisor - 1) / divisor;
}

// gains[k] = (level + (k + 1) x step) >> LEVEL_TO_GAIN_SHIFT for k < n.
QUAVRION_VECTOR_CLONES void FillLevelLine(int* __restrict gains, int64_t level, int64_t step, int n) {
  for (int k = 0; k < n; ++k) gains[k] = static_cast<int>((level + (k + 1) * step) >> LEVEL_TO_GAIN_SHIFT);
}

}  // namespace

// A stage moves the level by a fixed step every tick until the tick whose
// test ends it, found here in closed form: the ticks before it are a
// straight line, and that tick goes through Tick, which makes the change of
// stage. A stage that never ends by its step goes tick by tick.
int CEnvelope::TickRun(int* gains, int n) {
  const int64_t level = m_Level;
  int64_t step, ending;  // the signed step a tick, and the first tick (from 1) whose test passes
  switch (m_State) {
    case ATTACK:
      // After tick j the level is level + j x step; it ends once one more step reaches the target.
      if (m_Step <= 0) return gains[0] = Tick(), 1;
      step = m_Step;
      ending = CeilDiv(m_Target - level - step, step);
      break;
    case DECAY:
      if (m_DecayStep <= 0) return gains[0] = Tick(), 1;
      step = -static_cast<int64_t>(m_DecayStep);
      ending = CeilDiv(level - m_SustainLevel, m_DecayStep);
      break;
    case RELEASE:
      if (m_ReleaseStep <= 0) return gains[0] = Tick(), 1;
      step = -static_cast<int64_t>(m_ReleaseStep);
      ending = CeilDiv(level, m_ReleaseStep);
      break;
    default:
      return gains[0] = Tick(), 1;
  }
  const int line = static_cast<int>(std::clamp<int64_t>(ending - 1, 0, n));
  FillLevelLine(gains, level, step, line);
  m_Level = static_cast<int>(level + line * step);
  if (line == n) return n;
  gains[line] = Tick();
  return line + 1;
}
