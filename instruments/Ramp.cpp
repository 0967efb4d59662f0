/*
 * Moves a level towards a target by a fixed step per sample: Start, Stop and SetTarget choose the
 * target, SetTime sets the step, and Tick makes each move and lands exactly on the target.
 */
#include "instruments/Ramp.h"

#include <cstdint>

#include "instruments/Envelope.h"

// A restart begins at 0 again, even in the middle of a ramp.
void CRamp::Start() {
  m_Target = LEVEL_FULL;
  m_Current = 0;
  m_Moving = true;
}

void CRamp::Stop() {
  m_Target = 0;
  m_Moving = m_Current != 0;
}

void CRamp::SetTarget(int level) {
  m_Target = level;
  m_Moving = m_Current != level;
}

void CRamp::Jump(int level) {
  m_Current = m_Target = level;
  m_Moving = false;
}

int CRamp::Tick() {
  if (m_Moving) {
    // 64-bit so that a target near the int limits cannot overflow the step.
    int64_t current = m_Current;
    if (current < m_Target) {
      current += m_Step;
      if (current >= m_Target) {
        current = m_Target;
        m_Moving = false;
      }
    } else {
      current -= m_Step;
      if (current <= m_Target) {
        current = m_Target;
        m_Moving = false;
      }
    }
    m_Current = static_cast<int>(current);
  }
  return m_Current >> LEVEL_TO_GAIN_SHIFT;
}

void CRamp::Fill(int* buffer, int n) {
  for (int i = 0; i < n; ++i) buffer[i] = Tick();
}

void CRamp::SetTime(double seconds) {
  // Written as a negation so that NaN also takes this branch.
  if (!(seconds > 0.0)) {
    m_Step = LEVEL_FULL;
    return;
  }
  m_Step = LevelStep(LEVEL_FULL, m_SampleRate, seconds);
}
