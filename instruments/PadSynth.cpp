#include "instruments/PadSynth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "audio/AudioLock.h"
#include "instruments/InstrumentStatus.h"
#include "instruments/Random15.h"
#include "instruments/RealFft.h"
#include "instruments/SourceExchange.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {

const PatchType PAD_PATCH_TYPE = {"*.pad", "PadSynth Patches"};

constexpr int BINS = PAD_TABLE_SIZE / 2;
// exp(-14.71280603) is below 1e-6 of the band's peak: the band ends there.
constexpr float PROFILE_LIMIT = 14.71280603f;
constexpr double PROFILE_REACH = 3.8357275;  // sqrt(PROFILE_LIMIT), rounded up
constexpr double STRETCH_PER_HARMONIC = 0.1;
constexpr double CENTS_PER_OCTAVE = 1200.0;
constexpr double PEAK_FLOOR = 0.00001;  // an all-zero spectrum gives a silent table
constexpr double TABLE_SCALE = 32768.0;
constexpr int TABLE_ROOT_HZ = 440;  // note 69 plays the table at its own rate
constexpr double BASE_HZ = 440.0;
constexpr int PHASE_STEPS = 32768;  // 15-bit random phases

constexpr float MIN_BANDWIDTH = 1.0f, MAX_BANDWIDTH = 256.0f;
constexpr int MAX_OCTAVE = 3;
constexpr int PREVIEW_HEIGHT = 18;

// Page ids of the pad's own controls.
constexpr int ID_RESET = 57;
constexpr int ID_BANDWIDTH = 58;
constexpr int ID_SCALE = 59;
constexpr int ID_STRETCH = 60;
constexpr int ID_OCTAVE = 61;

float ClampAmount(float value, float low, float high) {
  if (!(value == value)) return low;
  return std::clamp(value, low, high);
}

int Whole(float value) { return ParamValueToInt(value); }

// Frequency ratio of harmonic h to the fundamental.
double HarmonicRatio(int h, bool stretched) { return stretched ? h * (1.0 + STRETCH_PER_HARMONIC * h) : h; }

}  // namespace

void PadAmplitudes(const PadSpectrum& spectrum, int rate, double fundamental, float* amp, int bins) {
  std::fill(amp, amp + bins, 0.0f);
  if (rate <= 0 || !(fundamental > 0.0)) return;
  const int n = 2 * bins;
  const double bandwidthFactor = std::pow(2.0, spectrum.bandwidth / CENTS_PER_OCTAVE) - 1.0;
  for (int h = 1; h <= PAD_HARMONICS; ++h) {
    const float a = spectrum.harmonic[h];
    if (a == 0.0f) continue;
    const double r = HarmonicRatio(h, spectrum.stretch != 0);
    const double bw = bandwidthFactor * std::pow(r, spectrum.bwScale) * fundamental;
    const float w = static_cast<float>(bw / (2.0 * rate));
    const float fi = static_cast<float>(r * fundamental / rate);
    if (!(w > 0.0f)) continue;
    // Only the bins where the band is not cut to 0; a margin of one bin
    // keeps the boundary test below the one that decides.
    const double reach = PROFILE_REACH * w;
    const int first = std::max(0, static_cast<int>(std::floor((fi - reach) * n)) - 1);
    const int last = std::min(bins - 1, static_cast<int>(std::ceil((fi + reach) * n)) + 1);
    for (int i = first; i <= last; ++i) {
      const float x = (static_cast<float>(i) / n - fi) / w;
      const float x2 = x * x;
      if (x2 > PROFILE_LIMIT) continue;
      amp[i] += a * (std::exp(-x2) / w);
    }
  }
}

CPadSynth::CPadSynth() {
  m_PatchType = &PAD_PATCH_TYPE;
  m_Harmonic[1] = 1.0f;
  BuildPage();
  BuildPreview();
}

CPadSynth::~CPadSynth() {
  // No mix may read the table once it is freed.
  CSample empty;
  ExchangeSource(*this, m_Table, empty);
}

void CPadSynth::ClampSettings() {
  m_Bandwidth = ClampAmount(m_Bandwidth, MIN_BANDWIDTH, MAX_BANDWIDTH);
  m_BwScale = ClampAmount(m_BwScale, 0.0f, 1.0f);
  m_Octave = std::clamp(m_Octave, -MAX_OCTAVE, MAX_OCTAVE);
  m_Stretch = m_Stretch != 0 ? 1 : 0;
  for (float& a : m_Harmonic) a = a == a ? std::clamp(a, -1.0f, 1.0f) : 0.0f;
}

void CPadSynth::SetHarmonic(int h, float amplitude) {
  if (h < 1 || h > PAD_HARMONICS) return;
  m_Harmonic[h] = amplitude == amplitude ? std::clamp(amplitude, -1.0f, 1.0f) : 0.0f;
}

bool CPadSynth::GenerateTable(CSample& table, double fundamental) {
  if (!m_Fft) m_Fft.reset(new (std::nothrow) CRealFft(PAD_TABLE_SIZE));
  std::unique_ptr<float[]> amp(new (std::nothrow) float[BINS]);
  std::unique_ptr<int[]> phase(new (std::nothrow) int[BINS]);
  std::unique_ptr<double[]> x(new (std::nothrow) double[PAD_TABLE_SIZE]);
  if (!m_Fft || !m_Fft->IsValid() || !amp || !phase || !x) return false;

  PadSpectrum spectrum;
  std::copy(m_Harmonic, m_Harmonic + PAD_HARMONICS + 1, spectrum.harmonic);
  spectrum.bandwidth = m_Bandwidth;
  spectrum.bwScale = m_BwScale;
  spectrum.stretch = m_Stretch;
  PadAmplitudes(spectrum, m_SampleRate, fundamental, amp.get(), BINS);

  g_Random15.Fill(phase.get(), BINS);
  const double phaseStep = 2.0 * M_PI / PHASE_STEPS;
  for (int i = 0; i < BINS; ++i) {
    const double p = phase[i] * phaseStep;
    x[2 * i] = amp[i] * std::cos(p);
    x[2 * i + 1] = amp[i] * std::sin(p);
  }
  x[0] = amp[0];
  x[1] = 0.0;  // nothing at the Nyquist frequency
  m_Fft->Inverse(x.get());

  double peak = PEAK_FLOOR;
  for (int i = 0; i < PAD_TABLE_SIZE; ++i) peak = std::max(peak, std::fabs(x[i]));
  const double gain = TABLE_SCALE / (peak * std::sqrt(2.0));
  for (int i = 0; i < PAD_TABLE_SIZE; ++i) table.m_Data[i] = static_cast<int16_t>(x[i] * gain);
  return true;
}

void CPadSynth::BuildPreview() {
  double w[PAD_PREVIEW_POINTS];
  double largest = 0.0;
  for (int i = 0; i < PAD_PREVIEW_POINTS; ++i) {
    double sum = 0.0;
    for (int h = 1; h <= PAD_HARMONICS; ++h) {
      if (m_Harmonic[h] != 0.0f) sum += m_Harmonic[h] * std::sin(2.0 * M_PI * i * h / PAD_PREVIEW_POINTS);
    }
    w[i] = sum;
    largest = std::max(largest, std::fabs(sum));
  }
  for (int i = 0; i < PAD_PREVIEW_POINTS; ++i) {
    const float v = static_cast<float>(largest != 0.0 ? w[i] / largest : w[i]);
    m_Preview[i] = static_cast<int>(v * PREVIEW_HEIGHT);
  }
}

void CPadSynth::Build() {
  m_Harmonic[0] = 0.0f;
  ShowInstrumentStatus("Working");
  ClampSettings();
  // The table's own pitch leaves out the master tune: the voices apply it
  // when they play the table, so it counts once.
  const double fundamental = BASE_HZ * std::pow(2.0, m_Octave);
  CSample fresh;  // computed without the lock
  if (fresh.CreateSilent(PAD_TABLE_SIZE) && GenerateTable(fresh, fundamental)) {
    fresh.SetLoop(LOOP_WHOLE, 0, 0);
    fresh.m_Rate = m_SampleRate;
    fresh.m_RootFreq = TABLE_ROOT_HZ;
    CLockGuard lock(g_AudioLock);
    ExchangeSource(*this, m_Table, fresh);
    SetOscSample(0, &m_Table);
    SetWaveform(1, 0);
  }
  BuildPreview();
}

void CPadSynth::SetHarmonicAt(int x, int y) {
  const int column = x - 8;
  const int row = y - 210;
  if (row < 0 || row >= 64 || column < 0 || column >= 224) return;
  // The top row is 1.0, the middle row 0.
  SetHarmonic(column / 7 + 1, static_cast<float>(242 - y) / 32.0f);
  Build();
}

// ---------------------------------------------------------------- body

bool CPadSynth::Load(FILE* file) {
  // Everything is read before anything changes.
  SynthPatch patch;
  if (!ReadPatch(file, &patch)) return false;
  float bandwidth = 0, scale = 0, harmonics[PAD_HARMONICS];
  int32_t stretch = 0, octave = 0;
  bool ok = ReadF32(file, &bandwidth) && ReadF32(file, &scale) && ReadI32(file, &stretch);
  for (float& a : harmonics) ok = ok && ReadF32(file, &a);
  ok = ok && ReadI32(file, &octave);
  if (!ok) return false;
  ApplyPatch(patch);
  m_Bandwidth = bandwidth;
  m_BwScale = scale;
  m_Stretch = stretch;
  // Harmonic 32 is not part of the body and keeps its value.
  std::copy(harmonics, harmonics + PAD_HARMONICS, m_Harmonic);
  m_Octave = octave;
  ClampSettings();
  Build();
  SetOscSample(0, &m_Table);
  SetOscSample(1, nullptr);
  return true;
}

bool CPadSynth::Save(FILE* file) {
  bool ok = CPolySynth::Save(file) && WriteF32(file, m_Bandwidth) && WriteF32(file, m_BwScale) &&
            WriteI32(file, m_Stretch);
  for (int h = 0; h < PAD_HARMONICS; ++h) ok = ok && WriteF32(file, m_Harmonic[h]);
  return ok && WriteI32(file, m_Octave);
}

// ---------------------------------------------------------------- events

void CPadSynth::BindWidget(CWidgetList* list, CWidget* widget) {
  (void)widget;
  m_Page = list;
}

bool CPadSynth::HandleEvent(CWidget* widget) {
  if (!widget) return false;
  const int id = widget->m_Id;
  const bool own = id >= ID_RESET && id <= ID_OCTAVE;
  if (!own) {
    CPolySynth::HandleEvent(widget);
    return true;
  }
  // The pad's own settings are no controller parameters: a replayed value
  // (a song file can hold any id) must not rebuild the table on the mixing
  // thread.
  if (widget->m_Flags == CONTROLLER_EVENT) return true;
  const float value = widget->m_Value;
  switch (id) {
    case ID_RESET:
      std::fill(m_Harmonic, m_Harmonic + PAD_HARMONICS + 1, 0.0f);
      m_Harmonic[1] = 1.0f;
      SetParam(ID_RESET, 0.0);
      break;
    case ID_BANDWIDTH:
      m_Bandwidth = static_cast<float>(Whole(value));
      break;
    case ID_SCALE:
      m_BwScale = value;
      break;
    case ID_STRETCH:
      m_Stretch = Whole(value);
      break;
    case ID_OCTAVE:
      m_Octave = Whole(value);
      break;
  }
  ClampSettings();
  SetParam(ID_BANDWIDTH, m_Bandwidth);
  SetParam(ID_SCALE, m_BwScale);
  SetParam(ID_STRETCH, m_Stretch);
  SetParam(ID_OCTAVE, m_Octave);
  Build();
  return true;
}
