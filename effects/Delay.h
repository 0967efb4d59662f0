#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "effects/Effect.h"

// A single feedback delay line of up to 1024 ms.
class CDelay : public CEffect {
public:
  static constexpr int MAX_TIME_MS = 1024;
  static constexpr int MAX_FEEDBACK = 64;  // 64 = the echoes never decay
  static constexpr int DEFAULT_TIME_MS = 512;
  static constexpr int DEFAULT_FEEDBACK = 32;
  // A replayed controller value 0..64 covers 0..1024 ms.
  static constexpr int CONTROLLER_MS_PER_STEP = 16;

  CDelay();

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Time in ms (0..1024) and feedback (0..64); both are clamped.
  void SetParams(int ms, int feedback);

  int TimeMs() const { return m_TimeMs.load(std::memory_order_relaxed); }
  int Feedback() const { return m_Feedback.load(std::memory_order_relaxed); }
  int Length() const { return m_Length.load(std::memory_order_relaxed); }

private:
  static constexpr int PAGE_SIZE = 3;
  ParamDesc m_Page[PAGE_SIZE];
  std::vector<int32_t> m_Buffer;      // the line, (rate x 1024) / 1000 samples
  std::atomic<int> m_Length{0};       // samples in use, at most the buffer size
  std::atomic<int> m_TimeMs{DEFAULT_TIME_MS};
  int m_Position = 0;                 // write position; mixing thread only
  std::atomic<int> m_Feedback{DEFAULT_FEEDBACK};
};
