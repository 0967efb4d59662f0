#pragma once
#include <atomic>

#include "effects/Effect.h"

// Clips the positive half-wave at a level-dependent threshold and doubles the signal.
class CDistortion : public CEffect {
public:
  static constexpr int MAX_LEVEL = 127;
  static constexpr int ATTACHED_LEVEL = 32;  // the level an attached distortion starts with
  static constexpr int DEFAULT_LEVEL = 64;   // shown before it is attached

  CDistortion();

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  void SetLevel(int level);
  // The type is kept and shown but does not change the sound.
  void SetType(int type);

  int Level() const { return m_Level.load(std::memory_order_relaxed); }
  int Threshold() const { return m_Threshold.load(std::memory_order_relaxed); }

private:
  static constexpr int PAGE_SIZE = 3;
  static constexpr int SHOWN = 2;  // only "Level" is offered
  ParamDesc m_Page[PAGE_SIZE];
  // Changed by the page and by controller replays on the mixing thread.
  std::atomic<int> m_Level{DEFAULT_LEVEL};
  std::atomic<int> m_Type{0};
  std::atomic<int> m_Threshold{32768};  // positive clip point at 16-bit scale
};
