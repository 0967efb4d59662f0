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
  void WrapPhase();
  bool Advance();
};

// Value, Tick and the phase steps run for every sample of every LFO user, so
// they are inline.
inline int CLfo::Value(int index) {
  if (!m_Table) return 0;
  int v = m_Table[index];
  if (m_Shape == LFO_RANDOM) return HeldRandom(v);
  if (!m_Interpolate) return v;
  int f = m_Phase & ((1 << PHASE_BITS) - 1);
  int next = index + 1;
  if (next >= TableLength()) next = 0;
  int64_t mixed = static_cast<int64_t>(v) * ((1 << PHASE_BITS) - f) +
                  static_cast<int64_t>(m_Table[next]) * f;
  return static_cast<int>(mixed >> PHASE_BITS);
}

// Keeps a phase written from outside inside the table.
inline void CLfo::WrapPhase() {
  if (m_Phase < 0 || m_Phase >= m_Length) m_Phase = ((m_Phase % m_Length) + m_Length) % m_Length;
}

// Moves the phase on by one sample, wrapping with a modulo so that any
// increment stays inside the table; true when a cycle was completed.
inline bool CLfo::Advance() {
  int64_t phase = static_cast<int64_t>(m_Phase) + m_Increment;
  bool wrapped = phase >= m_Length || phase < 0;
  if (wrapped) {
    phase %= m_Length;
    if (phase < 0) phase += m_Length;
  }
  m_Phase = static_cast<int>(phase);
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
