/*
 * Wraps one libsoxr stream that Open creates, Process feeds and the destructor frees; an error
 * soxr reports is kept as text in m_Error.
 */
#include "platform/Resampler.h"

#include <soxr.h>

CResampler::~CResampler() {
  if (m_Soxr) soxr_delete(static_cast<soxr_t>(m_Soxr));
}

bool CResampler::Open(int inRate, int outRate, int channels) {
  soxr_error_t error = nullptr;
  soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
  // One thread: the output must not depend on how the work was split.
  soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  m_Soxr = soxr_create(inRate, outRate, unsigned(channels), &error, &io, &quality, &runtime);
  if (error) {
    m_Error = error;
    // With the handle null, Process returns -1 and the destructor skips the delete.
    m_Soxr = nullptr;
    return false;
  }
  return true;
}

int64_t CResampler::Process(const float* in, size_t inFrames, size_t* consumed, float* out, size_t outCapacity) {
  if (!m_Soxr) return -1;
  size_t done = 0, taken = 0;
  soxr_error_t error = soxr_process(static_cast<soxr_t>(m_Soxr), in, inFrames, &taken, out, outCapacity, &done);
  if (error) {
    m_Error = error;
    return -1;
  }
  // Can be below inFrames when out fills up; the caller must offer the remaining frames again.
  if (consumed) *consumed = taken;
  // 0 is no failure: the filter may still be holding early input back.
  return int64_t(done);
}
