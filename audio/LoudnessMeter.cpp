/*
 * Filters each channel through a shelf and then a high-pass, and adds the squared output into 100
 * ms steps as frames arrive. Filter state and the unfinished step carry over between calls, so Add
 * takes pieces of any size. Blocks and gates are worked out only when the loudness is asked for,
 * from whole steps, which leaves the running measurement untouched.
 */
#include "audio/LoudnessMeter.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStepsPerBlock = 4;  // a 400 ms block is four 100 ms steps
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;

// Zero energy has no logarithm, so it becomes kSilence, which lies below the absolute gate.
double Lufs(double meanSquare) { return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : CLoudnessMeter::kSilence; }

}  // namespace

CLoudnessMeter::CLoudnessMeter(int sampleRate, int channels)
    : m_Channels(channels), m_StepFrames(uint64_t(sampleRate) / 10) {
  // The two stages of the K-weighting filter, designed for this rate.
  const double fs = sampleRate;
  Biquad shelf{}, highPass{};
  {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / fs), vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / fs);
    const double a0 = 1.0 + k / q + k * k;
    highPass.b0 = 1.0;
    highPass.b1 = -2.0;
    highPass.b2 = 1.0;
    highPass.a1 = 2.0 * (k * k - 1.0) / a0;
    highPass.a2 = (1.0 - k / q + k * k) / a0;
  }
  // Each channel gets its own copy, because the filters carry state from sample to sample.
  m_Shelf.assign(size_t(channels), shelf);
  m_HighPass.assign(size_t(channels), highPass);
}

void CLoudnessMeter::Add(const float* frames, uint64_t count) {
  for (uint64_t f = 0; f < count; ++f) {
    for (int c = 0; c < m_Channels; ++c) {
      const double x = frames[f * m_Channels + c];
      // The peak is taken before the weighting filters.
      m_Peak = std::fmax(m_Peak, std::fabs(x));
      const double y = m_HighPass[c].Run(m_Shelf[c].Run(x));
      m_StepEnergy += y * y;
    }
    if (++m_StepDone == m_StepFrames) {
      m_Steps.push_back(m_StepEnergy / double(m_StepFrames));
      m_StepEnergy = 0.0;
      m_StepDone = 0;
    }
  }
}

double CLoudnessMeter::IntegratedLufs() const {
  std::vector<double> blocks;
  // Blocks overlap by three steps: ten steps give seven blocks, fewer than four give none.
  for (size_t i = kStepsPerBlock - 1; i < m_Steps.size(); ++i) {
    double sum = 0.0;
    for (int s = 0; s < kStepsPerBlock; ++s) sum += m_Steps[i - s];
    const double block = sum / kStepsPerBlock;
    if (Lufs(block) > kAbsoluteGate) blocks.push_back(block);
  }
  if (blocks.empty()) return kSilence;
  double mean = 0.0;
  for (double b : blocks) mean += b;
  mean /= double(blocks.size());
  // Energies are averaged, not decibels; a mean of -20 LUFS puts this gate at -30.
  const double gate = Lufs(mean) + kRelativeGate;
  double gated = 0.0;
  size_t count = 0;
  for (double b : blocks) {
    if (Lufs(b) > gate) {
      gated += b;
      ++count;
    }
  }
  return count ? Lufs(gated / double(count)) : kSilence;
}
