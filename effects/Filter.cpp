/*
 * Runs a fixed-point filter whose low, notch, high and band values are updated together for each
 * sample, with the mode choosing which one is the output. SetFilter turns resonance and cutoff
 * into the integer coefficients m_F and m_Q, scaled by 1024, and ProcessSample reads them through
 * atomics. SetSampleRate must come before useful output, as the cutoff is scaled by the rate; it
 * resets resonance and cutoff but keeps the mode.
 */
#include "effects/Filter.h"

#include <algorithm>
#include <cmath>

#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
constexpr int PARAM_RESONANCE = 1;
constexpr int PARAM_CUTOFF = 2;
constexpr int PARAM_NOTCH = 3;  // ids 3..6 are the modes 1..4
constexpr int PARAM_BAND = 6;
constexpr double PI = 3.14159265358979323846;
constexpr double MAX_G = 0.25;        // keeps the fixed-point loop stable
constexpr double MAX_DAMPING = 2.0;
constexpr double Q10 = 1024.0;
constexpr float CONTROLLER_RANGE = 64.0f;  // replayed controller values run 0..64
}  // namespace

CFilter::CFilter()
    : m_Page{EffectFrame("HP/LP Filter"),
             EffectKnob(PARAM_RESONANCE, "Resonance", PARAM_CONTROLLER, 32, 45, 0, 1,
                        static_cast<float>(DEFAULT_RESONANCE)),
             EffectKnob(PARAM_CUTOFF, "Cutoff", PARAM_CONTROLLER, 96, 45, static_cast<float>(MIN_CUTOFF),
                        static_cast<float>(MAX_CUTOFF), static_cast<float>(DEFAULT_CUTOFF)),
             EffectButton(3, "Notch", BUTTON_RADIO | BUTTON_GROUP, 0, 160, 32, 0),
             EffectButton(4, "Low", BUTTON_RADIO, 0, 160, 64, 1),
             EffectButton(5, "High", BUTTON_RADIO, 0, 208, 32, 0),
             EffectButton(6, "Band", BUTTON_RADIO, 0, 208, 64, 0)} {
  m_Name = "Filter";
}

bool CFilter::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = PAGE_SIZE;
  return true;
}

bool CFilter::SetSampleRate(int rate) {
  m_SampleRate = rate;
  m_FrequencyFactor = (1.0 / (rate * 2.0)) * PI;
  SetFilter(DEFAULT_RESONANCE, DEFAULT_CUTOFF);
  return true;
}

void CFilter::SetFilter(double resonance, double cutoff) {
  resonance = ClampReal(resonance, 0.0, 1.0, DEFAULT_RESONANCE);
  cutoff = ClampReal(cutoff, MIN_CUTOFF, MAX_CUTOFF, DEFAULT_CUTOFF);
  m_Resonance.store(resonance, std::memory_order_relaxed);
  m_Cutoff.store(cutoff, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_RESONANCE], static_cast<float>(resonance));
  SetParamValue(m_Page[PARAM_CUTOFF], static_cast<float>(cutoff));

  // At a rate of 44100 an applied cutoff of 1000 gives f of about 0.0712, stored as 72. The MAX_G
  // limit is reached near 3519, and higher cutoffs leave f unchanged.
  const float f = static_cast<float>(std::min(2.0 * std::sin(m_FrequencyFactor * cutoff), MAX_G));
  // Without a rate yet the coefficient is 0: the filter then passes nothing
  // through its low output and needs no damping bound from it.
  const double bound = f > 0.0f ? std::min(2.0 / f - f * 0.5, MAX_DAMPING) : MAX_DAMPING;
  // Resonance 0 gives damping 2 (q 2048), 0.0625 gives 1 (q 1024) and 1 gives 0. Since f is at
  // most 0.25, the bound always works out as MAX_DAMPING.
  const double damping = std::min(2.0 * (1.0 - std::pow(resonance, 0.25)), bound);
  m_Q.store(static_cast<int>(damping * Q10), std::memory_order_relaxed);
  m_F.store(static_cast<int>(f * Q10), std::memory_order_relaxed);
}

void CFilter::SetMode(int mode) {
  m_Mode.store(mode, std::memory_order_relaxed);
  // Mode 2 lights only id 4; a mode outside 1..4 turns all four buttons off.
  for (int id = PARAM_NOTCH; id <= PARAM_BAND; ++id)
    SetParamValue(m_Page[id], (mode == id - PARAM_NOTCH + MODE_NOTCH) ? 1.0f : 0.0f);
}

int CFilter::ProcessSample(int sample) {
  const int64_t f = m_F.load(std::memory_order_relaxed);
  const int64_t q = m_Q.load(std::memory_order_relaxed);
  // The order matters: low uses the band of the previous sample, while high uses the new low and
  // band the new high. From rest with f 72 and q 1024, a steady input of 10000 gives low 0 and
  // band 703, then low 49 and band 1353.
  m_Low = Saturate32(m_Low + ((f * m_Band) >> 10));
  m_Notch = Saturate32(sample - ((q * m_Band) >> 10));
  m_High = Saturate32(static_cast<int64_t>(m_Notch) - m_Low);
  m_Band = Saturate32(m_Band + ((f * m_High) >> 10));
  switch (m_Mode.load(std::memory_order_relaxed)) {
    case MODE_NOTCH: m_Last = m_Notch; break;
    case MODE_LOW: m_Last = m_Low; break;
    case MODE_HIGH: m_Last = m_High; break;
    case MODE_BAND: m_Last = m_Band; break;
    default: break;  // an unknown mode holds the previous result
  }
  return m_Last;
}

// Coefficients and mode are read again for each sample, so a page change can take effect within a
// block.
void CFilter::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  MixWetDry(*this, buffer, count, amount);
}

bool CFilter::HandleEvent(CWidget* widget) {
  const bool replayed = widget->m_Flags == CONTROLLER_EVENT;
  const float value = widget->m_Value;
  switch (widget->m_Id) {
    case PARAM_RESONANCE:
      SetFilter(replayed ? value / CONTROLLER_RANGE : value, m_Cutoff.load());
      break;
    case PARAM_CUTOFF: {
      const ParamDesc& desc = m_Page[PARAM_CUTOFF];
      const int lowest = static_cast<int>(desc.minimum), highest = static_cast<int>(desc.maximum);
      // A replayed 0 gives the lowest cutoff, 32 the middle and 64 the highest; a knob event
      // already carries the cutoff itself.
      SetFilter(m_Resonance.load(), replayed ? lowest + (highest - lowest) * value / CONTROLLER_RANGE : value);
      break;
    }
    default:
      // The button's value is not read: its id alone selects the mode.
      if (widget->m_Id >= PARAM_NOTCH && widget->m_Id <= PARAM_BAND)
        SetMode(widget->m_Id - PARAM_NOTCH + MODE_NOTCH);
      break;
  }
  return true;
}

bool CFilter::Load(FILE* file) {
  double resonance = m_Resonance.load(), cutoff = m_Cutoff.load();
  int32_t mode = Mode();
  // A short body keeps the values it could not read.
  ReadF64(file, &resonance);
  ReadF64(file, &cutoff);
  ReadI32(file, &mode);
  SetMode(mode);
  // SetFilter clamps what was read and replaces a NaN with the default, then derives the
  // coefficients.
  SetFilter(resonance, cutoff);
  return true;
}

bool CFilter::Save(FILE* file) {
  bool ok = WriteF64(file, m_Resonance.load());
  ok = WriteF64(file, m_Cutoff.load()) && ok;
  ok = WriteI32(file, Mode()) && ok;
  return ok;
}
