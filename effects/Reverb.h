#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "effects/Effect.h"

// Six parallel feedback combs with a brightness low-pass, in integer arithmetic.
class CReverb : public CEffect {
public:
  static constexpr int COMBS = 6;
  static constexpr int MAX_TIME_MS = 100;
  static constexpr int MIN_TIME_MS = 1;
  static constexpr int MAX_LEVEL = 64;  // feedback, room size and brightness
  static constexpr int DEFAULT_TIME_MS = 30;
  static constexpr int DEFAULT_FEEDBACK = 32;
  static constexpr int DEFAULT_ROOM = 32;
  static constexpr int DEFAULT_BRIGHTNESS = 48;

  CReverb();

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Base delay in ms (1..100), feedback of the comb mix (0..64) and room size
  // (0..64, longer combs decay more slowly); all clamped.
  void SetParams(int ms, int feedback, int room);
  void SetBrightness(int brightness);

  int CombLength(int comb) const { return m_Length[comb].load(std::memory_order_relaxed); }
  int CombGain(int comb) const { return m_Gain[comb].load(std::memory_order_relaxed); }
  int BaseLength() const { return m_BaseLength.load(std::memory_order_relaxed); }

private:
  static constexpr int PAGE_SIZE = 5;
  static constexpr int CHUNK = 256;  // samples per pass over the combs
  void RunComb(int comb, const int32_t* input, int64_t* sum, int n, int length, int gain);

  ParamDesc m_Page[PAGE_SIZE];
  std::atomic<int> m_Length[COMBS];  // samples, at most the buffer size
  std::atomic<int> m_Gain[COMBS];    // Q12 gain (4096 = 1.0)
  std::atomic<int> m_Feedback{DEFAULT_FEEDBACK};
  std::vector<int32_t> m_Buffer[COMBS];
  // Settings are changed by the page (main thread) and by controller replays
  // (mixing thread), so they are atomics too.
  std::atomic<int> m_BaseLength{0};  // samples
  std::atomic<int> m_TimeMs{DEFAULT_TIME_MS};
  std::atomic<int> m_Room{DEFAULT_ROOM};
  std::atomic<int> m_Brightness{DEFAULT_BRIGHTNESS};
  std::atomic<int> m_Coefficient{DEFAULT_BRIGHTNESS * 512};  // Q15 low-pass coefficient
  int32_t m_State = 0;        // low-pass state; mixing thread only
  int m_Position[COMBS] = {};  // mixing thread only
};
