#include "effects/Distortion.h"

#include <cmath>

#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
constexpr int PARAM_LEVEL = 1;
constexpr int PARAM_TYPE = 2;
constexpr int MIN_TYPE = 1, MAX_TYPE = 10;
}  // namespace

CDistortion::CDistortion()
    : m_Page{EffectFrame("Distortion"),
             EffectKnob(PARAM_LEVEL, "Level", PARAM_INTEGER | PARAM_CONTROLLER, 32, 45, 0, MAX_LEVEL,
                        DEFAULT_LEVEL),
             EffectKnob(PARAM_TYPE, "Type", PARAM_INTEGER, 96, 45, MIN_TYPE, MAX_TYPE, 0)} {
  m_Name = "Distortion";
}

bool CDistortion::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = SHOWN;
  return true;
}

bool CDistortion::SetSampleRate(int rate) {
  m_SampleRate = rate;
  SetLevel(ATTACHED_LEVEL);
  return true;
}

void CDistortion::SetLevel(int level) {
  level = ClampInt(level, 0, MAX_LEVEL);
  m_Level.store(level, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_LEVEL], static_cast<float>(level));
  SetType(m_Type.load(std::memory_order_relaxed));
}

void CDistortion::SetType(int type) {
  m_Type.store(type, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_TYPE], static_cast<float>(static_cast<uint8_t>(type)));
  // The threshold falls from full scale at level 0 to 1/256 of it at 127.
  const double p = static_cast<float>(static_cast<double>(static_cast<float>(Level())) * (1.0 / 127.0));
  m_Threshold.store(static_cast<int>(std::pow(2.0, -8.0 * p * p) * 32768.0), std::memory_order_relaxed);
}

namespace {

// The wet sample: cut at the threshold (from above only), doubled.
inline int32_t Distort(int sample, int threshold) {
  const int64_t limited = sample <= threshold ? sample : threshold;
  return Saturate32(limited * 2);
}

}  // namespace

int CDistortion::ProcessSample(int sample) {
  return Distort(sample, m_Threshold.load(std::memory_order_relaxed));
}

void CDistortion::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  // Settings change between blocks (controller replays run on this thread
  // before the block), so one read per block sees what every sample would.
  const int threshold = m_Threshold.load(std::memory_order_relaxed);
  for (unsigned i = 0; i < count; ++i) {
    const int32_t x = buffer[i];
    const int64_t mixed = static_cast<int64_t>(Distort(x, threshold)) * amount + static_cast<int64_t>(x) * (64 - amount);
    buffer[i] = static_cast<int32_t>(mixed >> 6);
  }
}

bool CDistortion::HandleEvent(CWidget* widget) {
  const int value = TruncateToInt(widget->m_Value);
  if (widget->m_Id == PARAM_LEVEL) SetLevel(value);
  if (widget->m_Id == PARAM_TYPE) SetType(value);
  return true;
}

bool CDistortion::Load(FILE* file) {
  int32_t level = Level();
  ReadI32(file, &level);  // a short body keeps the current level
  SetLevel(level);
  return true;
}

bool CDistortion::Save(FILE* file) { return WriteI32(file, Level()); }
