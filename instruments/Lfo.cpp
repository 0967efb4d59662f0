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

bool SquareHigh(int i, int n) { return n / 4 < i && i < n - n / 4; }

}  // namespace

void SmoothLfoTable(int* table, int length) {
  double s1 = 0.0, s2 = 0.0, s3 = 0.0;
  for (int i = 0; i < length; ++i) {
    double x = table[i];
    s1 = SMOOTH_P1 * s1 + x;
    s2 = SMOOTH_P2 * s2 + x;
    s3 = SMOOTH_P3 * s3 + x;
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
  if (m_Shape == LFO_SQUARE || m_Shape == LFO_RAMP) SmoothLfoTable(m_Table, n);
}

void CLfo::SetFrequency(double hz) {
  const double nyquist = m_SampleRate / 2.0;
  if (!(hz > 0.0) || m_SampleRate <= 0) {
    m_Increment = 0;
    return;
  }
  double inc = static_cast<double>(m_Length) * hz / m_SampleRate;
  // Strictly below half the table per sample.
  double limit = static_cast<double>(m_Length) / 2.0 - 1.0;
  if (hz >= nyquist || inc > limit) inc = limit;
  m_Increment = static_cast<int>(inc);
}

int CLfo::Value(int index) {
  if (!m_Table) return 0;
  int v = m_Table[index];
  if (m_Shape == LFO_RANDOM) {
    if (v != m_LastTableValue) {
      m_LastTableValue = v;
      m_Held = Random15();
    }
    return m_Held;
  }
  if (!m_Interpolate) return v;
  int f = m_Phase & ((1 << PHASE_BITS) - 1);
  int next = index + 1;
  if (next >= TableLength()) next = 0;
  int64_t mixed = static_cast<int64_t>(v) * ((1 << PHASE_BITS) - f) +
                  static_cast<int64_t>(m_Table[next]) * f;
  return static_cast<int>(mixed >> PHASE_BITS);
}

// Keeps a phase written from outside inside the table.
void CLfo::WrapPhase() {
  if (m_Phase < 0 || m_Phase >= m_Length) m_Phase = ((m_Phase % m_Length) + m_Length) % m_Length;
}

// Moves the phase on by one sample, wrapping with a modulo so that any
// increment stays inside the table; true when a cycle was completed.
bool CLfo::Advance() {
  int64_t phase = static_cast<int64_t>(m_Phase) + m_Increment;
  bool wrapped = phase >= m_Length || phase < 0;
  if (wrapped) {
    phase %= m_Length;
    if (phase < 0) phase += m_Length;
  }
  m_Phase = static_cast<int>(phase);
  return wrapped;
}

int CLfo::Tick() {
  WrapPhase();
  int v = Value(m_Phase >> PHASE_BITS);
  if (Advance()) ++m_Cycles;
  return v;
}

void CLfo::Fill(int* buffer, int n) {
  for (int i = 0; i < n; ++i) {
    WrapPhase();
    buffer[i] = Value(m_Phase >> PHASE_BITS);
    Advance();
  }
}
