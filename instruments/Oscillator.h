#pragma once
#include <algorithm>
#include <cstdint>

#include "instruments/Sample.h"

// One wave-table or sample oscillator of a synthesizer voice. Positions are
// 20.12 fixed point (sample index x 4096) held in 64 bits, so long samples
// cannot overflow them.
class COscillator {
public:
  static constexpr int FRACTION_BITS = 12;
  static constexpr int ONE = 1 << FRACTION_BITS;

  // Begins playing `source` at `frequency` Hz (its root frequency sounds at
  // its own rate) for the output rate; position 0.
  void Start(const CSample& source, double frequency, int outRate, int level);
  // Starts the glide from the increment of `fromFrequency` towards the
  // current one, moving one step every block for `blocks` blocks.
  void StartGlide(const CSample& source, float fromFrequency, int blocks);
  // Moves the increment one glide step towards its target.
  void Glide();
  // Pitch bend: the increment becomes the start increment times `factor`,
  // and any glide ends.
  void Bend(double factor);
  // Stops reading the source (its data is about to be replaced).
  void Detach() { m_Data = nullptr; }
  // One output sample; `extra` is added to this sample's phase increment.
  int Tick(int extra, bool interpolate);
  // n samples exactly as n calls of Tick give them, with extra[i] for sample i
  // (no extra: 0).
  template <bool Interpolate>
  void TickBlock(int* out, const int* extra, int n);
  // True when the oscillator can stop a voice: a sample played once.
  bool CanFinish() const { return m_Data && m_LoopMode == LOOP_NONE; }

  double m_BaseInc = 0.0;  // increment x output rate, without glide or bend
  double m_OutRate = 0.0;  // 0 while the slot is unused
  int m_Inc = 0;           // 20.12 per output sample
  int64_t m_Pos = 0;       // 20.12
  int64_t m_End = 0;       // length x 4096
  bool m_Finished = false;
  int64_t m_LoopStart = 0, m_LoopEnd = 0;  // 20.12
  int m_Level = 0;                         // 0..64
  int m_Last = 0;
  int m_TargetInc = 0;
  int m_GlideStep = 0;
  bool m_Active = false;
  const int16_t* m_Data = nullptr;
  uint8_t m_LoopMode = 0;

private:
  int IncrementFor(double baseInc) const;
  bool Wrap();
};

// Inline: it runs for every oscillator of every voice and sample.
inline int COscillator::Tick(int extra, bool interpolate) {
  if (!m_Data) return 0;
  const int64_t limit = m_LoopMode == LOOP_RANGE ? m_LoopEnd : m_End;
  if ((m_Pos < 0 || m_Pos >= limit) && !Wrap()) return 0;
  const int64_t index = m_Pos >> FRACTION_BITS;
  int v;
  if (interpolate) {
    int64_t next = m_Pos + ONE;
    if (next >= m_End) next -= m_End;
    const int frac = static_cast<int>(m_Pos & (ONE - 1));
    v = (m_Data[index] * (ONE - frac) + m_Data[next >> FRACTION_BITS] * frac) >> FRACTION_BITS;
  } else {
    v = m_Data[index];
  }
  m_Pos += static_cast<int64_t>(m_Inc) + extra;
  m_Last = v;
  return v;
}

// The block form keeps the position local, so that writing the output cannot
// force it back to memory every sample. It goes in runs that cannot leave
// the playable range, worked out from the smallest and largest step of the
// chunk; a wrap between runs goes through Wrap as Tick does.
template <bool Interpolate>
void COscillator::TickBlock(int* out, const int* extra, int n) {
  if (!m_Data) {
    for (int i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  const int16_t* data = m_Data;
  const int64_t end = m_End;
  const int64_t limit = m_LoopMode == LOOP_RANGE ? m_LoopEnd : m_End;
  const int64_t inc = m_Inc;
  int64_t lowStep = inc, highStep = inc;
  if (extra) {
    int lo = 0, hi = 0;
    for (int i = 0; i < n; ++i) {
      lo = extra[i] < lo ? extra[i] : lo;
      hi = extra[i] > hi ? extra[i] : hi;
    }
    lowStep += lo;
    highStep += hi;
  }
  int64_t pos = m_Pos;
  int last = m_Last;
  for (int i = 0; i < n;) {
    if (pos < 0 || pos >= limit) {
      m_Pos = pos;
      const bool playing = Wrap();
      pos = m_Pos;
      if (!playing) {
        out[i++] = 0;
        continue;
      }
    }
    // Samples that certainly read inside [0, limit): every step lies between
    // lowStep and highStep; a backward step is checked sample by sample.
    // A wrap can land beyond the loop's end; that sample is read as Tick
    // reads it, and the next is checked again.
    int run = 1;
    if (lowStep >= 0 && pos < limit) {
      run = n - i;
      if (highStep > 0) run = static_cast<int>(std::min<int64_t>(run, (limit - 1 - pos) / highStep + 1));
    }
    for (const int stop = i + run; i < stop; ++i) {
      const int64_t index = pos >> FRACTION_BITS;
      int v;
      if (Interpolate) {
        int64_t next = pos + ONE;
        if (next >= end) next -= end;
        const int frac = static_cast<int>(pos & (ONE - 1));
        v = (data[index] * (ONE - frac) + data[next >> FRACTION_BITS] * frac) >> FRACTION_BITS;
      } else {
        v = data[index];
      }
      pos += extra ? inc + extra[i] : inc;
      out[i] = v;
    }
    last = out[i - 1];
  }
  m_Pos = pos;
  m_Last = last;
}
