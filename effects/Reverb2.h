#pragma once
#include <atomic>
#include <cstdint>

#include "effects/Effect.h"

struct CReverb2Network;

// A Schroeder reverb in floating point: six low-passed feedback combs in
// parallel followed by one all-pass. Its body in a song is a mark byte, then
// decay, size and brightness in thousandths; an empty body (older songs)
// loads the defaults, a body cut short keeps the values it lacks.
class CReverb2 : public CEffect {
public:
  static constexpr float DEFAULT_DECAY = 5.0f;       // seconds to fall 60 dB
  static constexpr float DEFAULT_SIZE = 5.0f;        // scales every line length
  static constexpr float DEFAULT_BRIGHTNESS = 0.0f;  // 0 = the fixed comb damping

  CReverb2();
  ~CReverb2() override;
  CReverb2(const CReverb2&) = delete;
  CReverb2& operator=(const CReverb2&) = delete;

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  float Decay() const { return m_Decay; }
  float Size() const { return m_Size; }
  float Brightness() const { return m_Brightness; }

private:
  // Builds a new network for these settings and exchanges it for the one the
  // mixing thread reads; the old one is freed after the exchange.
  void Rebuild(float decay, float brightness, float size, int rate);

  static constexpr int PAGE_SIZE = 4;  // the frame and three knobs
  ParamDesc m_Page[PAGE_SIZE];
  CReverb2Network* m_Network = nullptr;  // exchanged under g_AudioLock
  int m_BuiltRate = 0;
  float m_Decay = DEFAULT_DECAY;
  float m_Size = DEFAULT_SIZE;
  float m_Brightness = DEFAULT_BRIGHTNESS;
};
