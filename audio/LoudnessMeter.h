#pragma once
#include <cstdint>
#include <vector>

// Integrated loudness (ITU-R BS.1770, as EBU R 128 measures it) and sample
// peak of interleaved float frames, full scale at 1.0. K-weighting per
// channel, 400 ms blocks every 100 ms, an absolute gate at -70 LUFS and a
// relative gate 10 LU below the ungated mean.
class CLoudnessMeter {
public:
  CLoudnessMeter(int sampleRate, int channels);
  void Add(const float* frames, uint64_t count);
  // LUFS; -inf (a very low number) for silence.
  double IntegratedLufs() const;
  double Peak() const { return m_Peak; }

  static constexpr double kSilence = -200.0;

private:
  struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
    double Run(double x) {
      double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  int m_Channels;
  uint64_t m_StepFrames;  // 100 ms
  std::vector<Biquad> m_Shelf, m_HighPass;
  double m_StepEnergy = 0.0;  // sum over channels of squares in the step so far
  uint64_t m_StepDone = 0;
  std::vector<double> m_Steps;  // mean square of each whole 100 ms step
  double m_Peak = 0.0;
};
