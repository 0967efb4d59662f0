#pragma once
#include <atomic>

#include "effects/Effect.h"

// A state-variable filter in 10-bit fixed point with notch, low, high and band outputs.
class CFilter : public CEffect {
public:
  static constexpr int MODE_NOTCH = 1;
  static constexpr int MODE_LOW = 2;
  static constexpr int MODE_HIGH = 3;
  static constexpr int MODE_BAND = 4;
  static constexpr double MIN_CUTOFF = 50.0, MAX_CUTOFF = 5000.0;  // Hz
  static constexpr double DEFAULT_CUTOFF = 440.0;
  static constexpr double DEFAULT_RESONANCE = 0.5;  // 0..1

  CFilter();

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Resonance 0..1 and cutoff 50..5000 Hz, both clamped.
  void SetFilter(double resonance, double cutoff);
  void SetMode(int mode);

  int Frequency() const { return m_F.load(std::memory_order_relaxed); }
  int Damping() const { return m_Q.load(std::memory_order_relaxed); }
  int Mode() const { return m_Mode.load(std::memory_order_relaxed); }

private:
  static constexpr int PAGE_SIZE = 7;
  ParamDesc m_Page[PAGE_SIZE];
  double m_FrequencyFactor = 0.0;  // pi / (2 x rate): cutoff in Hz to sine argument
  int32_t m_Low = 0, m_High = 0, m_Band = 0, m_Notch = 0;  // mixing thread only
  std::atomic<int> m_F{0};  // Q10 frequency coefficient
  std::atomic<int> m_Q{0};  // Q10 damping
  int32_t m_Last = 0;       // the previous result, repeated for an unknown mode
  std::atomic<int> m_Mode{MODE_LOW};
  // Changed by the page and by controller replays on the mixing thread.
  std::atomic<double> m_Resonance{DEFAULT_RESONANCE};
  std::atomic<double> m_Cutoff{DEFAULT_CUTOFF};
};
