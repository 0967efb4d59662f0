#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Converts interleaved float frames from one rate to another with libsoxr at
// its "very high quality" (flat to 20 kHz, over 140 dB of stopband); the same
// input always gives the same output.
class CResampler {
public:
  CResampler() = default;
  ~CResampler();
  CResampler(const CResampler&) = delete;
  CResampler& operator=(const CResampler&) = delete;

  bool Open(int inRate, int outRate, int channels);
  // Takes `inFrames` (null and 0 once the input has ended, to flush the
  // filter) and writes at most `outCapacity` frames; returns the frames
  // written and sets *consumed to the input frames taken. -1 on failure.
  int64_t Process(const float* in, size_t inFrames, size_t* consumed, float* out, size_t outCapacity);
  const std::string& Error() const { return m_Error; }

private:
  void* m_Soxr = nullptr;  // soxr_t
  std::string m_Error;
};
