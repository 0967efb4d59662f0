#pragma once
#include <algorithm>

#include "instruments/Envelope.h"
#include "instruments/Oscillator.h"
#include "instruments/ResonantFilter.h"

class CSample;

constexpr int OSC_COUNT = 3;  // two audible oscillators and the FM modulator
constexpr int FM_SLOT = 2;
constexpr int MAX_VELOCITY = 64;

// What a voice needs from its synthesizer when a note starts.
struct VoiceSetup {
  const CSample* source[OSC_COUNT];  // null: that oscillator is off
  double transpose[OSC_COUNT];       // semitones
  int level[OSC_COUNT];              // 0..64
  int note;
  int lastNote;
  int portamento;  // blocks, 0 = off
  unsigned serial;
  int outRate;
};

// One of the synthesizer's voices: two audible oscillators and an optional
// FM modulator, a resonant filter and its envelope, an amplitude envelope.
class CVoice {
public:
  static constexpr int LEVEL_SHIFT = 6;  // levels 0..64, 64 = unity

  virtual ~CVoice() = default;
  virtual void SetVelocity(int velocity) { m_Velocity = velocity < MAX_VELOCITY ? velocity : MAX_VELOCITY; }

  void Start(const VoiceSetup& setup);
  // One sample of the oscillators with pitch modulation `pm` (20.12 units
  // added to the increments).
  int Sample(int pm, bool interpolate);
  // Up to n samples (at most MAX_CHUNK) exactly as n calls of Sample give
  // them, pm[i] for sample i (no pm: 0); stops where Sample would free the voice and
  // returns how many samples were made.
  int SampleBlock(int* out, const int* pm, int n, bool interpolate);
  static constexpr int MAX_CHUNK = 256;
  // True for the oscillator slots that the current note uses.
  bool InUse(int slot) const { return slot == FM_SLOT ? m_Fm : slot < m_OscCount; }
  void Glide();
  void Bend(double factor);
  // Stops reading any source whose data starts at `data`.
  void Detach(const int16_t* data);

  bool m_Free = true;
  int m_Note = 0;
  unsigned m_Serial = 0;
  int m_Velocity = 0;
  int m_Portamento = 0;
  int m_OscCount = 0;
  CEnvelope m_AmpEnv, m_FilterEnv;
  ResonantFilterState m_Filter;
  COscillator m_Osc[OSC_COUNT];
  bool m_Fm = false;

private:
  static void Tick(COscillator& osc, int* out, const int* extra, int n, bool interpolate);
  static const int* ZeroExtra();
};

// Inline: it runs for every sounding voice and sample.
inline int CVoice::Sample(int pm, bool interpolate) {
  if (m_OscCount == 0) return 0;
  for (int slot = 0; slot < m_OscCount; ++slot) {
    if (m_Osc[slot].m_Finished) {
      m_Free = true;
      return 0;
    }
  }
  int fm = pm;
  if (m_Fm) {
    int m = m_Osc[FM_SLOT].Tick(0, interpolate);
    fm = pm + ((m_Osc[FM_SLOT].m_Level * m) >> LEVEL_SHIFT);
  }
  int sum = m_Osc[0].m_Level * m_Osc[0].Tick(fm, interpolate);
  if (m_OscCount == 2) sum += m_Osc[1].m_Level * m_Osc[1].Tick(pm, interpolate);
  sum >>= LEVEL_SHIFT;
  if (m_Fm) sum = std::clamp(sum, -32768, 32767);
  return sum;
}
