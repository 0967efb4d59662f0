#pragma once
#include <atomic>
#include <cstdint>

#include "effects/Effect.h"
#include "instruments/Lfo.h"

// A gate driven by an LFO locked to the bar length. At the top speed it can
// play a 16-step gap pattern per bar instead of the plain waveform.
class CGapper : public CEffect {
public:
  static constexpr int SINE = 1, SQUARE = 2, SAW = 3;
  static constexpr int MAX_SPEED = 4;  // the period is the bar >> speed
  static constexpr int MAX_DELAY = 63;  // phase offset in 64ths of a cycle
  static constexpr int PATTERNS = 4;    // 0 = off, 1..4 = P1..P4
  static constexpr int PATTERN_STEPS = 16;
  static constexpr int RAMP_TOP = 64;   // samples to fade a step in or out
  static constexpr int SYNC_ID = 255;   // the engine's bar notification; flags = bar in ms

  CGapper();
  ~CGapper() override;
  CGapper(const CGapper&) = delete;
  CGapper& operator=(const CGapper&) = delete;

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  int ProcessSample(int sample) override;
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override;
  // Every gapper plays through one shared gate.
  bool SharesState() const override { return true; }
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Waveform 1..3 (sine, square, saw), speed 0..4, delay 0..63, pattern 0..4; clamped.
  void SetWaveform(int waveform);
  void SetSpeed(int speed);
  void SetDelay(int delay);
  void SetPattern(int pattern);
  // Locks the oscillator to a bar of the given length and restarts its cycle.
  void Synchronise(int barMs);

  int Waveform() const { return m_Waveform; }
  int Speed() const { return m_Speed.load(std::memory_order_relaxed); }
  int Delay() const { return m_Delay.load(std::memory_order_relaxed); }
  int Pattern() const { return m_Pattern.load(std::memory_order_relaxed); }
  int Period() const { return m_Period.load(std::memory_order_relaxed); }
  const CLfo* Oscillator() const { return m_Lfo; }

  // The gate (last output and fade level) is one for the whole program: a
  // gap in any gapper holds the last sample that any gapper produced.
  static void ResetSharedGate();

private:
  static constexpr int PAGE_SIZE = 11;
  ParamDesc m_Page[PAGE_SIZE];
  CLfo* m_Lfo = nullptr;  // exchanged under g_AudioLock
  std::atomic<int> m_Period{0};  // samples
  int m_Waveform = 0;     // 0 until attached
  std::atomic<int> m_Speed{1};
  std::atomic<int> m_Delay{0};
  std::atomic<int> m_Pattern{0};
  std::atomic<int> m_LastSync{0};  // bar length of the last synchronisation, ms
};
