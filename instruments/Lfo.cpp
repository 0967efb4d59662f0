/*
 * Builds one cycle of an LFO shape as an integer table and plays it with a fixed-point phase.
 * SetFrequency turns Hz into the phase increment, which is 0 until then, so the phase stands
 * still. Fill and TickBlock share one loop and differ only in counting cycles.
 */
#include "instruments/Lfo.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "instruments/Random15.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double FULL = 32767.0;
constexpr double UNIPOLAR_SINE_SCALE = 16383.0;
constexpr double UNIPOLAR_SINE_CENTRE = 16384.0;

// Three one-pole sections: p1 = 1 - 2.4 / 25, p2 = p1 / 2, p3 = p1 / 4.
constexpr double SMOOTH_P1 = 0.904;
constexpr double SMOOTH_P2 = 0.452;
constexpr double SMOOTH_P3 = 0.226;
constexpr double SMOOTH_GAIN = 0.12403881;

int ClampLength(int length) { return std::clamp(length, 1, CLfo::MAX_LENGTH); }

// Both bounds are exclusive: with 256 entries, 65 to 191 are high.
bool SquareHigh(int i, int n) { return n / 4 < i && i < n - n / 4; }

}  // namespace

void SmoothLfoTable(int* table, int length) {
  double s1 = 0.0, s2 = 0.0, s3 = 0.0;
  for (int i = 0; i < length; ++i) {
    double x = table[i];
    s1 = SMOOTH_P1 * s1 + x;
    s2 = SMOOTH_P2 * s2 + x;
    s3 = SMOOTH_P3 * s3 + x;
    // The sections start at zero, so entry 0 becomes x - 2x + x = 0 whatever it held. A constant
    // input settles at about 0.9996 of its level.
    double y = SMOOTH_GAIN * (s1 - 2.0 * s2 + s3);
    table[i] = static_cast<int>(std::clamp(y, -32768.0, 32767.0));
  }
}

CLfo::CLfo(int rate, int length, int shape, bool unipolar)
    : m_Shape(shape), m_SampleRate(rate), m_Length(ClampLength(length) << PHASE_BITS) {
  m_Table = new (std::nothrow) int[ClampLength(length)];
  if (m_Table) BuildTable(unipolar);
}

CLfo::~CLfo() { delete[] m_Table; }

void CLfo::BuildTable(bool unipolar) {
  const int n = TableLength();
  // The random shape follows the unipolar square: its edges trigger new values.
  const bool square = m_Shape == LFO_SQUARE || m_Shape == LFO_RANDOM;
  const bool bipolar = !unipolar && m_Shape != LFO_RANDOM;
  // With 4 entries the bipolar ramp runs 1, 0.5, 0, -0.5 and the unipolar one 1, 0.75, 0.5, 0.25,
  // before smoothing.
  const double rampFall = bipolar ? 2.0 / n : 1.0 / n;
  double w = 1.0;
  for (int i = 0; i < n; ++i) {
    double x = std::sin(2.0 * PI * i / n);
    double v = 0.0;
    if (m_Shape == LFO_SINE) {
      v = bipolar ? FULL * x : UNIPOLAR_SINE_SCALE * x + UNIPOLAR_SINE_CENTRE;
    } else if (square) {
      v = SquareHigh(i, n) ? FULL : (bipolar ? -FULL : 0.0);
    } else if (m_Shape == LFO_RAMP) {
      v = FULL * w;
      w -= rampFall;
    }
    m_Table[i] = static_cast<int>(v);
  }
  // The random table must keep hard edges: HeldRandom draws at every change of value, so a rounded
  // edge would set off a burst of draws.
  if (m_Shape == LFO_SQUARE || m_Shape == LFO_RAMP) SmoothLfoTable(m_Table, n);
}

void CLfo::SetFrequency(double hz) {
  const double nyquist = m_SampleRate / 2.0;
  // Written as a negated test so that NaN also stops the phase.
  if (!(hz > 0.0) || m_SampleRate <= 0) {
    m_Increment = 0;
    return;
  }
  // For 256 entries, 5 Hz and a rate of 44100 this is 8388608 x 5 / 44100, stored as 951.
  double inc = static_cast<double>(m_Length) * hz / m_SampleRate;
  // Strictly below half the table per sample.
  double limit = static_cast<double>(m_Length) / 2.0 - 1.0;
  if (hz >= nyquist || inc > limit) inc = limit;
  m_Increment = static_cast<int>(inc);
}

int CLfo::HeldRandom(int tableValue) {
  // The table's square edges trigger each new value.
  if (tableValue != m_LastTableValue) {
    m_LastTableValue = tableValue;
    m_Held = Random15();
  }
  return m_Held;
}

template <bool CountCycles>
void CLfo::Run(int* buffer, int n) {
  // Without a table every value is 0 and the random shape draws as it goes:
  // both take the plain path.
  if (!m_Table || m_Shape == LFO_RANDOM) {
    for (int i = 0; i < n; ++i) {
      WrapPhase();
      buffer[i] = Value(m_Phase >> PHASE_BITS);
      // Advance must stand first: it moves the phase, and with the operands swapped Fill would
      // never leave its first position.
      if (Advance() && CountCycles) ++m_Cycles;
    }
    return;
  }
  const int length = m_Length, increment = m_Increment, tableLength = TableLength();
  const int* table = m_Table;
  const bool interpolate = m_Interpolate;
  int phase = m_Phase, cycles = 0;
  for (int i = 0; i < n; ++i) {
    phase = WrappedLfoPhase(phase, length);
    buffer[i] = LfoTableValue(table, tableLength, phase >> PHASE_BITS, phase, interpolate);
    bool wrapped;
    phase = AdvancedLfoPhase(phase, increment, length, &wrapped);
    if (CountCycles && wrapped) ++cycles;
  }
  m_Phase = phase;
  if (CountCycles) m_Cycles += cycles;
}

void CLfo::Fill(int* buffer, int n) { Run<false>(buffer, n); }

void CLfo::TickBlock(int* buffer, int n) { Run<true>(buffer, n); }
