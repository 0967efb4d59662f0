#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "effects/Effect.h"
#include "instruments/Lfo.h"

// Four first-order all-pass stages swept between two frequencies by a slow sine.
class CPhaser : public CEffect {
public:
  static constexpr int STAGES = 4;
  static constexpr int MAX_LEVEL = 64;  // rate, feedback and depth
  static constexpr int DEFAULT_RATE = 32;
  static constexpr int DEFAULT_FEEDBACK = 48;
  static constexpr int DEFAULT_DEPTH = 64;
  static constexpr int LOWEST_HZ = 440;
  static constexpr int HIGHEST_HZ = 1600;

  CPhaser();

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Each 0..64, clamped. The rate sweeps at rate / 64 Hz.
  void SetRate(int rate);
  void SetFeedback(int feedback);
  void SetDepth(int depth);

  int Rate() const { return m_Rate.load(std::memory_order_relaxed); }
  int Feedback() const { return m_Feedback.load(std::memory_order_relaxed); }
  int Depth() const { return m_Depth.load(std::memory_order_relaxed); }
  // The all-pass coefficient (Q14) used for the last sample.
  int Coefficient() const { return m_Coefficient[0]; }
  // The sweep oscillator; it belongs to the audio thread once attached.
  CLfo* Oscillator() { return m_Lfo.get(); }

private:
  // Hands a changed rate to the oscillator on the audio thread.
  void ApplyRate();
  // One sample of the wet signal with the block's feedback and depth.
  int Step(int sample, int64_t feedback, int64_t depth);
  int CoefficientFor(int centre);

  static constexpr int PAGE_SIZE = 4;
  ParamDesc m_Page[PAGE_SIZE];
  std::unique_ptr<CLfo> m_Lfo;
  int m_Coefficient[STAGES] = {};  // Q14; audio thread only
  int32_t m_State[STAGES] = {};    // audio thread only
  int m_Lowest = LOWEST_HZ, m_Highest = HIGHEST_HZ;
  std::atomic<int> m_Feedback{DEFAULT_FEEDBACK};
  std::atomic<int> m_Depth{DEFAULT_DEPTH};
  std::atomic<int> m_Rate{DEFAULT_RATE};
  int m_AppliedRate = -1;  // the rate the oscillator runs at
  int m_OwnRate = 44100;   // the effect's own copy of the sample rate
  int32_t m_FeedbackState = 0;  // the last stage's previous output
  int m_HalfRate = 22050;
  int m_CachedCentre = -1;      // Hz; no centre is negative
  int m_CachedCoefficient = 0;  // Q14, for m_CachedCentre
};
