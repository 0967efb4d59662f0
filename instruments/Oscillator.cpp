#include "instruments/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "instruments/Sample.h"

namespace {

// Keeps increments far enough inside an int that adding modulation cannot
// overflow: 2^30 is 262144 source samples per output sample.
constexpr double MAX_INCREMENT = 1073741824.0;

}  // namespace

int COscillator::IncrementFor(double baseInc) const {
  double inc = baseInc / m_OutRate;
  if (!(inc == inc)) return 0;
  return static_cast<int>(std::clamp(inc, -MAX_INCREMENT, MAX_INCREMENT));
}

void COscillator::Start(const CSample& source, double frequency, int outRate, int level) {
  const bool playable = source.m_Data && source.m_Length > 0 && !source.m_Is8Bit;
  const double root = source.m_RootFreq > 0 ? source.m_RootFreq : 1.0;
  m_OutRate = outRate > 0 ? outRate : 1;
  m_BaseInc = static_cast<double>(static_cast<unsigned>(source.m_Rate) * ONE) * frequency / root;
  if (source.m_Rate <= 0) m_BaseInc = 0.0;
  m_Inc = m_TargetInc = IncrementFor(m_BaseInc);
  m_GlideStep = 0;
  m_Pos = 0;
  m_Finished = false;
  m_Active = true;
  m_Data = playable ? source.m_Data : nullptr;
  m_End = static_cast<int64_t>(source.m_Length) * ONE;
  m_LoopStart = static_cast<int64_t>(std::min(source.m_LoopStart, source.m_Length)) * ONE;
  m_LoopEnd = static_cast<int64_t>(std::min(source.m_LoopEnd, source.m_Length)) * ONE;
  m_LoopMode = source.m_LoopMode;
  // A loop that ends at or before its start does not loop: the sample plays once.
  if (m_LoopMode == LOOP_RANGE && m_LoopEnd <= m_LoopStart) m_LoopMode = LOOP_NONE;
  m_Level = level;
  m_Last = 0;
}

void COscillator::StartGlide(const CSample& source, float fromFrequency, int blocks) {
  if (blocks <= 0) return;
  const double root = source.m_RootFreq > 0 ? source.m_RootFreq : 1.0;
  const double scaled = static_cast<double>(static_cast<unsigned>(source.m_Rate) * ONE);
  m_Inc = IncrementFor(scaled * fromFrequency / root);
  const int64_t distance = std::llabs(static_cast<int64_t>(m_TargetInc) - m_Inc);
  // At least one unit, or a glide shorter than its block count would never
  // leave the previous note's pitch.
  m_GlideStep = static_cast<int>(std::max<int64_t>(distance / blocks, distance ? 1 : 0));
}

void COscillator::Glide() {
  if (m_Inc < m_TargetInc) {
    m_Inc = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(m_Inc) + m_GlideStep, m_TargetInc));
  } else if (m_Inc > m_TargetInc) {
    m_Inc = static_cast<int>(std::max<int64_t>(static_cast<int64_t>(m_Inc) - m_GlideStep, m_TargetInc));
  }
}

void COscillator::Bend(double factor) {
  m_Inc = m_TargetInc = IncrementFor(m_BaseInc * factor);
}

// Brings the position back inside what the source can play; false when a
// one-shot sample has ended. FM and vibrato can make the increment negative
// or larger than a short sample, so every wrap is a modulo.
bool COscillator::Wrap() {
  int64_t pos = m_Pos;
  if (m_LoopMode == LOOP_RANGE && pos >= m_LoopEnd) {
    pos = m_LoopStart + (pos - m_LoopEnd) % (m_LoopEnd - m_LoopStart);
  }
  if (pos >= m_End) {
    if (m_LoopMode == LOOP_NONE) {
      m_Finished = true;
      return false;
    }
    pos %= m_End;
  }
  if (pos < 0) {
    pos %= m_End;
    if (pos < 0) pos += m_End;
  }
  m_Pos = pos;
  return true;
}
