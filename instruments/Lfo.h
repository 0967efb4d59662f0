#pragma once
#include <cstdint>

// LFO shapes.
constexpr int LFO_SINE = 1;
constexpr int LFO_SQUARE = 2;
constexpr int LFO_RAMP = 3;  // falling ramp, shown as "Tri" or "Saw"
constexpr int LFO_RANDOM = 6;

// Wave-table low-frequency oscillator. The phase is 17.15 fixed point: the
// upper bits index the table, the low 15 bits are the fraction. Unipolar
// tables run 0..32767, bipolar ones -32767..32767.
class CLfo {
public:
  static constexpr int PHASE_BITS = 15;
  static constexpr int MAX_LENGTH = 65535;  // keeps length << 15 inside an int

  // A table that cannot be allocated leaves Valid() false and the LFO silent.
  CLfo(int rate, int length, int shape, bool unipolar);
  ~CLfo();
  CLfo(const CLfo&) = delete;
  CLfo& operator=(const CLfo&) = delete;

  bool Valid() const { return m_Table != nullptr; }
  void SetInterpolate(bool on) { m_Interpolate = on; }
  // Frequencies outside 0 <= Hz < rate / 2 (and NaN) are brought inside.
  void SetFrequency(double hz);
  int Value(int index);
  int Tick();
  // n values as Tick gives them, without counting cycles.
  void Fill(int* buffer, int n);
  // n values exactly as n calls of Tick give them, cycles counted.
  void TickBlock(int* buffer, int n);
  int TableLength() const { return m_Length >> PHASE_BITS; }
  const int* Table() const { return m_Table; }

  bool m_Interpolate = false;
  int m_Shape;
  int m_LastTableValue = 0;
  int m_Held = 0;
  int m_SampleRate;
  int m_Phase = 0;      // 17.15
  int* m_Table = nullptr;
  int m_Increment = 0;  // 17.15 per sample
  int m_Length;         // table length << 15
  int m_Cycles = 0;

private:
  void BuildTable(bool unipolar);
  int HeldRandom(int tableValue);
  // The table value at `phase` (17.15), interpolated when asked for.
  int TableValue(int index, int phase) const;
  void WrapPhase();
  bool Advance();
  // The block loop behind Fill and TickBlock; the phase is kept local so that
  // writing the values cannot force it back to memory every sample.
  template <bool CountCycles>
  void Run(int* buffer, int n);
};

// A phase written from outside brought back inside the table.
inline int WrappedLfoPhase(int phase, int length) {
  return (phase < 0 || phase >= length) ? ((phase % length) + length) % length : phase;
}

// The phase one sample on, wrapped with a modulo so that any increment stays
// inside the table; `wrapped` tells whether a cycle was completed.
inline int AdvancedLfoPhase(int phase, int increment, int length, bool* wrapped) {
  int64_t next = static_cast<int64_t>(phase) + increment;
  *wrapped = next >= length || next < 0;
  if (*wrapped) {
    next %= length;
    if (next < 0) next += length;
  }
  return static_cast<int>(next);
}

// The value of `table` (of `length` entries) at `phase` (17.15), index
// being phase >> 15; interpolated towards the next entry when asked for.
inline int LfoTableValue(const int* table, int length, int index, int phase, bool interpolate) {
  int v = table[index];
  if (!interpolate) return v;
  int f = phase & ((1 << CLfo::PHASE_BITS) - 1);
  int next = index + 1;
  if (next >= length) next = 0;
  int64_t mixed = static_cast<int64_t>(v) * ((1 << CLfo::PHASE_BITS) - f) +
                  static_cast<int64_t>(table[next]) * f;
  return static_cast<int>(mixed >> CLfo::PHASE_BITS);
}

inline int CLfo::TableValue(int index, int phase) const {
  return LfoTableValue(m_Table, TableLength(), index, phase, m_Interpolate);
}

// Value, Tick and the phase steps run for every sample of every LFO user, so
// they are inline.
inline int CLfo::Value(int index) {
  if (!m_Table) return 0;
  if (m_Shape == LFO_RANDOM) return HeldRandom(m_Table[index]);
  return TableValue(index, m_Phase);
}

inline void CLfo::WrapPhase() { m_Phase = WrappedLfoPhase(m_Phase, m_Length); }

// Moves the phase on by one sample; true when a cycle was completed.
inline bool CLfo::Advance() {
  bool wrapped;
  m_Phase = AdvancedLfoPhase(m_Phase, m_Increment, m_Length, &wrapped);
  return wrapped;
}

inline int CLfo::Tick() {
  WrapPhase();
  int v = Value(m_Phase >> PHASE_BITS);
  if (Advance()) ++m_Cycles;
  return v;
}

// The fixed third-order low-pass that rounds the edges of the square and ramp
// tables, run in place from index 0 upwards.
void SmoothLfoTable(int* table, int length);
