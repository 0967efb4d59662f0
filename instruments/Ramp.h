#pragma once

// Linear ramp between 24-bit levels (the synthesizer's LFO fade-in).
class CRamp {
public:
  explicit CRamp(int rate) : m_SampleRate(rate) {}
  virtual ~CRamp() = default;

  virtual void Start();
  virtual void Stop();
  virtual void SetTarget(int level);
  virtual void Jump(int level);
  virtual bool IsMoving() { return m_Moving; }
  // One step; the level as a gain 0..32767.
  virtual int Tick();
  virtual void Fill(int* buffer, int n);

  // A time of 0 (or below) jumps in one sample.
  void SetTime(double seconds);

  int m_SampleRate;
  int m_Current = 0;
  int m_Target = 0;
  int m_Step = 65535;
  bool m_Moving = false;
};
