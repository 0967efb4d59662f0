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
  void WrapPhase();
  bool Advance();
};

// The fixed third-order low-pass that rounds the edges of the square and ramp
// tables, run in place from index 0 upwards.
void SmoothLfoTable(int* table, int length);
