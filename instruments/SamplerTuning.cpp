// The sampler's pitch measurement and automatic tuning.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "instruments/InstrumentStatus.h"
#include "instruments/NoteName.h"
#include "instruments/RealFft.h"
#include "instruments/Sampler.h"

namespace {

constexpr int BINS = PITCH_FFT_SIZE / 2;
// At an output rate of 44100 Hz a bin is 44100 / 32768 = 1.35 Hz wide, so the search starts near 4
// Hz.
constexpr int LOWEST_PEAK_BIN = 3;     // below lies DC and the rumble of loop seams
constexpr double LEVEL_OFFSET_DB = 32.0;
constexpr double SILENT_DB = -96.0;    // the level of a bin with no power
constexpr double PEAK_FLOOR_DB = -100.0;
constexpr double INPUT_SCALE = 1.0 / 32768.0;

constexpr float TRANSPOSE_RANGE = 32.0f;  // semitones either side
constexpr int TUNING_PASSES = 12;
constexpr double TUNED_WITHIN_HZ = 0.1;
constexpr int TUNING_NOTE = 69;

// Zero power is caught first because its logarithm would be minus infinity.
double PowerLevel(double power) { return power > 0.0 ? 10.0 * std::log10(power) - LEVEL_OFFSET_DB : SILENT_DB; }

// Power of bin k of a packed spectrum; k = BINS is the Nyquist bin.
double BinPower(const double* spectrum, int k) {
  // The DC and Nyquist bins are purely real and share the first two slots; other bins hold a real
  // and imaginary pair.
  if (k == 0) return spectrum[0] * spectrum[0];
  if (k >= BINS) return spectrum[1] * spectrum[1];
  return spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
}

// The peak bin refined to the power-weighted mean of it and its neighbours.
double PeakPosition(const double* spectrum) {
  int peak = LOWEST_PEAK_BIN;
  double best = PEAK_FLOOR_DB;
  for (int k = LOWEST_PEAK_BIN; k < BINS; ++k) {
    const double level = PowerLevel(BinPower(spectrum, k));
    if (level > best) {
      best = level;
      peak = k;
    }
  }
  // The peak lies between 3 and BINS - 1, so both neighbours exist, the upper one at most the
  // Nyquist bin.
  const double p0 = BinPower(spectrum, peak - 1);
  const double p1 = BinPower(spectrum, peak);
  const double p2 = BinPower(spectrum, peak + 1);
  const double sum = p0 + p1 + p2;
  // A silent spectrum picks bin 3, as -96 dB beats the floor of -100; its zero sum ends here
  // before the division.
  if (!(sum > 0.0)) return 0.0;
  // Powers 1, 4 and 3 around bin 327 give (326 + 1308 + 984) / 8 = 327.25, which is 440.42 Hz at a
  // rate of 44100.
  return ((peak - 1) * p0 + peak * p1 + (peak + 1) * p2) / sum;
}

}  // namespace

double CSampler::MeasurePitch(int outRate, int note, double transpose) {
  const CSample& s = m_Sample;
  if (!s.HasData() || outRate <= 0 || s.m_Rate <= 0 || s.m_RootFreq <= 0) return 0.0;
  // The transform is built on the first measurement and kept, since AutoTune measures up to twelve
  // times in a row.
  if (!m_Fft) m_Fft.reset(new (std::nothrow) CRealFft(PITCH_FFT_SIZE));
  std::unique_ptr<double[]> buffer(new (std::nothrow) double[PITCH_FFT_SIZE]);
  if (!m_Fft || !m_Fft->IsValid() || !buffer) return 0.0;

  // The sample as a voice plays it: 20.12 steps, nearest-sample reads.
  const float f = static_cast<float>(NoteFrequency(note, transpose));
  const double scaled = static_cast<double>(static_cast<unsigned>(s.m_Rate) * 4096u);
  // With equal rates, a root of 440 Hz and a note of 880 Hz, the step is 8192, two samples per
  // output sample.
  const double stepReal = scaled * f / s.m_RootFreq / outRate;
  const int64_t step = std::isfinite(stepReal) ? static_cast<int64_t>(std::min(stepReal, 1e15)) : 0;
  const int64_t end = int64_t{s.m_Length} << 12;
  // Demanding an end after the start keeps the modulo below from dividing by zero. In other modes
  // the position wraps at the sample's end, so even a play-once sample fills the window.
  const bool range = s.m_LoopMode == LOOP_RANGE && s.m_LoopEnd > s.m_LoopStart && s.m_LoopEnd <= s.m_Length;
  const int64_t loopStart = int64_t{s.m_LoopStart} << 12, loopEnd = int64_t{s.m_LoopEnd} << 12;
  int64_t pos = 0;
  for (int i = 0; i < PITCH_FFT_SIZE; ++i) {
    // In samples, a loop from 100 to 200 takes position 450 to 100 + 250 % 100 = 150; the modulo
    // copes with steps longer than the loop.
    if (range && pos >= loopEnd) pos = loopStart + (pos - loopEnd) % (loopEnd - loopStart);
    if (pos >= end) pos %= end;
    buffer[i] = s.m_Data[pos >> 12] * INPUT_SCALE;
    pos += step;
  }
  m_Fft->Forward(buffer.get());
  return PeakPosition(buffer.get()) * outRate / PITCH_FFT_SIZE;
}

// Bisects on the assumption that pitch rises with transpose. The first try is 0, the second 16
// semitones up or down, and the twelfth moves by 64 / 4096, about 0.016. The oscillator's
// transpose is untouched until a result is accepted.
void CSampler::AutoTune() {
  if (!m_Sample.HasData()) return;
  char status[64] = "Please Wait";
  ShowInstrumentStatus(status);
  float lo = -TRANSPOSE_RANGE, hi = TRANSPOSE_RANGE, mid = 0.0f;
  double f = 0.0;
  for (int pass = 0; pass < TUNING_PASSES; ++pass) {
    mid = (hi - lo) * 0.5f + lo;
    f = MeasurePitch(m_SampleRate, TUNING_NOTE, mid);
    // A measurement of 0, meaning no pitch was found, counts as too low and pushes the search
    // upwards.
    if (f < TUNING_TARGET_HZ) {
      lo = mid;
    } else if (f > TUNING_TARGET_HZ) {
      hi = mid;
    }
    if (std::fabs(f - TUNING_TARGET_HZ) <= TUNED_WITHIN_HZ) break;
    const size_t used = std::strlen(status);
    if (used + 1 < sizeof status) {
      status[used] = '.';
      status[used + 1] = '\0';
    }
    ShowInstrumentStatus(status);
  }
  NoteName name;
  // The last measurement decides, even when the passes ran out before coming within 0.1 Hz; a
  // pitch with another name leaves the old tuning in place.
  if (NameFrequency(f, &name) && std::strcmp(name.name, "A ") == 0) {
    SetOscTranspose(0, mid);
    for (int id : {7, 8, 6}) RefreshWidget(id);
    std::snprintf(status, sizeof status, "%.2fHz (%s %d cents)", f, name.name, name.cents);
  } else {
    std::snprintf(status, sizeof status, "Tuning Failed!");
  }
  ShowInstrumentStatus(status, INSTRUMENT_STATUS_MS);
}
