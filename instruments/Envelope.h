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
  // One sample; the level as a gain 0..32767.
  int Tick();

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
