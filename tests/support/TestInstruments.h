#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>

#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "ui/Widget.h"

// Instruments and effects for tests of the mixer: simple enough that the
// expected output can be computed by hand.

// Writes the same value into every sample; false (nothing written) when asked.
class CConstantInstrument : public CInstrument {
public:
  explicit CConstantInstrument(int32_t value = 1000, bool produces = true)
      : m_Value(value), m_Produces(produces) {}
  bool Render(int32_t* buffer, unsigned count) override {
    if (!m_Produces) return false;
    for (unsigned i = 0; i < count; ++i) buffer[i] = m_Value;
    return true;
  }
  int32_t m_Value;
  bool m_Produces;
};

// A plain sine at 16-bit scale whose phase runs on from block to block.
class CSineInstrument : public CInstrument {
public:
  CSineInstrument(double frequency, double amplitude) : m_Frequency(frequency), m_Amplitude(amplitude) {}
  bool Render(int32_t* buffer, unsigned count) override {
    const double step = 2.0 * M_PI * m_Frequency / m_SampleRate;
    for (unsigned i = 0; i < count; ++i) {
      buffer[i] = static_cast<int32_t>(std::lround(m_Amplitude * std::sin(m_Phase)));
      m_Phase = std::fmod(m_Phase + step, 2.0 * M_PI);
    }
    return true;
  }
  double m_Frequency, m_Amplitude;
  double m_Phase = 0.0;
};

// A fixed value from the first sample after a note-on to the note-off: a
// note's onset and end to the sample, with no attack or release.
class CGateInstrument : public CInstrument {
public:
  explicit CGateInstrument(int32_t value) : m_Value(value) {}
  int NoteOn(int note, int) override {
    m_On.store(true);
    return note;
  }
  void NoteOff(int, const EventRecord*) override { m_On.store(false); }
  void AllNotesOff(int) override { m_On.store(false); }
  bool Render(int32_t* buffer, unsigned count) override {
    const int32_t value = m_On.load() ? m_Value : 0;
    for (unsigned i = 0; i < count; ++i) buffer[i] = value;
    return true;
  }
  int32_t m_Value;
  std::atomic<bool> m_On{false};
};

// Wet signal = a fixed value; counts the blocks it was asked to process.
class CFixedWetEffect : public CEffect {
public:
  explicit CFixedWetEffect(int wet = 100, bool canRun = true) : m_Wet(wet), m_CanRun(canRun) {
    m_Name = "Fixed";
  }
  bool SetSampleRate(int rate) override {
    m_SampleRate = rate;
    return m_CanRun;
  }
  int ProcessSample(int sample) override {
    (void)sample;
    return m_Wet;
  }
  void ProcessBlock(int32_t* buffer, unsigned count, int amount) override {
    ++m_Blocks;
    MixWetDry(*this, buffer, count, amount);
  }
  // Records the value of an engine notification (id 255, value in the flags).
  bool HandleEvent(CWidget* widget) override {
    if (widget->m_Id == 255) m_Notified = widget->m_Flags;
    return true;
  }
  int m_Wet;
  bool m_CanRun;
  std::atomic<int> m_Blocks{0};
  std::atomic<int> m_Notified{-1};
};
