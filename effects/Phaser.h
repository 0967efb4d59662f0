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
  int Coefficient() const { return m_Run.coefficient; }
  // The sweep oscillator; it belongs to the mixing thread once attached.
  CLfo* Oscillator() { return m_Lfo.get(); }

private:
  // Hands a changed rate to the oscillator on the mixing thread.
  void ApplyRate();
  // The all-pass chain's running state. A block works on a local copy, so
  // that its writes to the sample buffer cannot force the state back to
  // memory on every sample.
  struct Run {
    int32_t state[STAGES] = {};
    int32_t feedback = 0;  // the last stage's previous output
    int coefficient = 0;   // Q14, shared by all stages, used for the last sample
    int centre = -1;       // Hz the coefficient was worked out for; none is negative
  };
  // One sample of the wet signal at one sweep value (0..32767).
  int Step(Run& run, int sample, int sweep, int64_t feedback, int64_t depth) const;

  static constexpr int PAGE_SIZE = 4;
  static constexpr int CHUNK = 256;  // sweep values worked out ahead of the chain
  ParamDesc m_Page[PAGE_SIZE];
  std::unique_ptr<CLfo> m_Lfo;
  Run m_Run;  // mixing thread only
  int m_Lowest = LOWEST_HZ, m_Highest = HIGHEST_HZ;
  std::atomic<int> m_Feedback{DEFAULT_FEEDBACK};
  std::atomic<int> m_Depth{DEFAULT_DEPTH};
  std::atomic<int> m_Rate{DEFAULT_RATE};
  int m_AppliedRate = -1;  // the rate the oscillator runs at
  int m_OwnRate = 44100;   // the effect's own copy of the sample rate
  int m_HalfRate = 22050;
};
