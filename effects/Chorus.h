#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/Effect.h"
#include "instruments/Lfo.h"

// One tap swept by a sine LFO and subtracted from the input.
class CChorus : public CEffect {
public:
  static constexpr int LINE_LENGTH = 2048;  // samples; a power of two
  static constexpr int MAX_LEVEL = 64;      // width, depth and speed
  static constexpr float DEFAULT_SPEED = 8.0f;
  static constexpr int DEFAULT_WIDTH = 32;
  static constexpr int DEFAULT_DEPTH = 32;

  CChorus();

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Speed 0..64 (x 1/32 Hz), width and depth 0..64; all clamped.
  void SetParams(float speed, int width, int depth);

  float Speed() const { return m_Speed.load(std::memory_order_relaxed); }
  int Width() const { return m_Width.load(std::memory_order_relaxed); }
  int Depth() const { return m_Depth.load(std::memory_order_relaxed); }
  // The oscillator, for inspection; it belongs to the mixing thread once attached.
  const CLfo* Oscillator() const { return m_Lfo.get(); }

private:
  void SetSpeed(float speed);
  void SetWidth(int width);
  void SetDepth(int depth);
  // Hands a changed speed to the oscillator; only the mixing thread (or the
  // attach, which holds the audio lock) touches the oscillator.
  void ApplySpeed();

  std::unique_ptr<CLfo> m_Lfo;
  static constexpr int PAGE_SIZE = 4;
  static constexpr int CHUNK = 256;  // sweep values worked out ahead of the line
  ParamDesc m_Page[PAGE_SIZE];
  std::vector<int32_t> m_Buffer;
  int m_Position = 0;  // write position; mixing thread only
  std::atomic<int> m_Width{DEFAULT_WIDTH};
  std::atomic<int> m_Depth{DEFAULT_DEPTH};
  std::atomic<float> m_Speed{DEFAULT_SPEED};
  float m_AppliedSpeed = -1.0f;  // the speed the oscillator runs at
};
