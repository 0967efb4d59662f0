#pragma once

// Level constants shared by the envelope and the ramp: 24-bit levels, and the
// shift that turns one into a 15-bit gain.
constexpr int LEVEL_FULL = 16777215;
constexpr int LEVEL_TO_GAIN_SHIFT = 9;
constexpr double MIN_STAGE_SECONDS = 0.001;

// Per-sample step that covers `span` (24-bit level) in `seconds` at `rate`:
// trunc(span / (rate x seconds)), kept within what a 24-bit level can use.
int LevelStep(double span, int rate, double seconds);

// ADSR envelope with 24-bit levels.
class CEnvelope {
public:
  enum State { ATTACK = 0, DECAY = 1, SUSTAIN = 2, RELEASE = 3, FINISHED = 4 };

  void SetSampleRate(int rate) { m_SampleRate = rate; }
  void SetAttack(double seconds);
  void SetDecay(double seconds);
  void SetSustain(double fraction);  // 0..1
  // Timed from the sustain level, so it must follow SetSustain.
  void SetRelease(double seconds);
  void SetADSR(double attack, double decay, double sustain, double release);
  void Trigger();
  void Release();
  bool Finished() const { return m_State == FINISHED; }
  // True while every Tick gives the same level: held at the sustain, or finished.
  bool Holds() const { return (m_State == SUSTAIN && m_Gate != 0) || m_State == FINISHED; }
  // One sample; the level as a gain 0..32767. Inline: it runs twice per
  // voice and sample.
  int Tick();
  // Gains as Tick gives them, one per sample until the envelope has finished
  // or n are made; returns how many were made.
  int TickUntilFinished(int* gains, int n);
  // n gains exactly as n calls of Tick give them.
  void TickBlock(int* gains, int n);

  // The ticks of the present stage up to and including the one that ends
  // it, at most n, as Tick gives them (the stage's straight line written
  // several samples at a time); returns how many were made, at least 1.
  int TickRun(int* gains, int n);

  int m_AttackStep = 65535;
  int m_DecayStep = 65535;
  int m_SustainLevel = 8388607;
  int m_ReleaseStep = 262143;
  int m_Level = 0;
  int m_Target = 0;
  int m_Step = 0;
  int m_Gate = 0;
  int m_SampleRate = 44100;
  int m_State = ATTACK;
};

inline int CEnvelope::Tick() {
  switch (m_State) {
    case ATTACK:
      m_Level += m_Step;
      if (m_Level + m_Step >= m_Target) {
        m_Level = m_Target;
        m_Step = m_DecayStep;
        m_Target = m_SustainLevel;
        m_State = DECAY;
      }
      break;
    case DECAY:
      m_Level -= m_DecayStep;
      if (m_SustainLevel >= m_Level) {
        m_Level = m_SustainLevel;
        m_Step = 0;
        m_State = SUSTAIN;
      }
      break;
    case SUSTAIN:
      if (m_Gate == 0) {
        m_Target = 0;
        m_Step = m_ReleaseStep;
        m_State = RELEASE;
      }
      break;
    case RELEASE:
      m_Level -= m_ReleaseStep;
      if (m_Level <= 0 || m_ReleaseStep == 0) {
        m_Level = 0;
        m_State = FINISHED;
      }
      break;
    default:
      break;
  }
  return m_Level >> LEVEL_TO_GAIN_SHIFT;
}

inline int CEnvelope::TickUntilFinished(int* gains, int n) {
  int count = 0;
  while (count < n && m_State != FINISHED) {
    if (m_State == SUSTAIN && m_Gate != 0) {
      // A held note keeps its level until it is released, which happens
      // between blocks: the rest of the run is that level.
      const int gain = m_Level >> LEVEL_TO_GAIN_SHIFT;
      while (count < n) gains[count++] = gain;
      break;
    }
    count += TickRun(gains + count, n - count);
  }
  return count;
}

inline void CEnvelope::TickBlock(int* gains, int n) {
  int count = 0;
  while (count < n) {
    // A held or finished envelope keeps its level; a held one is released
    // only between blocks.
    if (Holds()) {
      const int gain = m_Level >> LEVEL_TO_GAIN_SHIFT;
      while (count < n) gains[count++] = gain;
      return;
    }
    count += TickRun(gains + count, n - count);
  }
}
