#include "instruments/RealFft.h"

#include <cmath>
#include <utility>

namespace {

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

CRealFft::CRealFft(int size) {
  if (size < MIN_SIZE || size > MAX_SIZE || !IsPowerOfTwo(size)) return;
  m_Size = size;
  const int half = size / 2;
  m_Cos.resize(half);
  m_Sin.resize(half);
  const double step = 2.0 * M_PI / size;
  for (int j = 0; j < half; ++j) {
    m_Cos[j] = std::cos(step * j);
    m_Sin[j] = std::sin(step * j);
  }
  m_BitReverse.resize(half);
  int bits = 0;
  while ((1 << bits) < half) ++bits;
  for (int j = 0; j < half; ++j) {
    int r = 0;
    for (int b = 0; b < bits; ++b)
      if (j & (1 << b)) r |= 1 << (bits - 1 - b);
    m_BitReverse[j] = r;
  }
}

// Iterative radix-2 transform over m = n/2 complex points. The twiddle
// exp(sign * 2 pi i j / m) is entry 2j * (m / len) of the n-point table.
void CRealFft::Complex(double* data, int sign) const {
  const int m = m_Size / 2;
  for (int j = 0; j < m; ++j) {
    const int r = m_BitReverse[j];
    if (r > j) {
      std::swap(data[2 * j], data[2 * r]);
      std::swap(data[2 * j + 1], data[2 * r + 1]);
    }
  }
  for (int len = 2; len <= m; len <<= 1) {
    const int halfLen = len / 2;
    const int stride = 2 * (m / len);
    for (int start = 0; start < m; start += len) {
      for (int j = 0; j < halfLen; ++j) {
        const double wr = m_Cos[j * stride];
        const double wi = sign * m_Sin[j * stride];
        double* a = data + 2 * (start + j);
        double* b = data + 2 * (start + j + halfLen);
        const double tr = b[0] * wr - b[1] * wi;
        const double ti = b[0] * wi + b[1] * wr;
        b[0] = a[0] - tr;
        b[1] = a[1] - ti;
        a[0] += tr;
        a[1] += ti;
      }
    }
  }
}

// The n real samples are transformed as n/2 complex points z(m) = x(2m) +
// i x(2m + 1); Z(k) then splits into the spectra of the even and odd samples,
// E(k) = (Z(k) + conj Z(n/2 - k)) / 2 and O(k) = (Z(k) - conj Z(n/2 - k)) / 2i,
// and X(k) = E(k) + exp(-2 pi i k / n) O(k).
bool CRealFft::Forward(double* data) const {
  if (!IsValid()) return false;
  const int half = m_Size / 2;
  Complex(data, -1);
  const double z0r = data[0];
  const double z0i = data[1];
  data[0] = z0r + z0i;
  data[1] = z0r - z0i;
  for (int k = 1; k <= half / 2; ++k) {
    double* p = data + 2 * k;
    double* q = data + 2 * (half - k);
    const double er = 0.5 * (p[0] + q[0]);
    const double ei = 0.5 * (p[1] - q[1]);
    const double or_ = 0.5 * (p[1] + q[1]);
    const double oi = -0.5 * (p[0] - q[0]);
    const double wr = m_Cos[k];
    const double wi = -m_Sin[k];
    const double tr = wr * or_ - wi * oi;
    const double ti = wr * oi + wi * or_;
    // X(k) = E + W O, and X(n/2 - k) = conj(E - W O)
    p[0] = er + tr;
    p[1] = ei + ti;
    q[0] = er - tr;
    q[1] = -(ei - ti);
  }
  return true;
}

// Undoes Forward: E(k) = (X(k) + conj X(n/2 - k)) / 2,
// O(k) = exp(+2 pi i k / n) (X(k) - conj X(n/2 - k)) / 2, Z(k) = E(k) + i O(k),
// then the inverse complex transform of the n/2 points z, scaled by 1/(n/2).
bool CRealFft::Inverse(double* data) const {
  if (!IsValid()) return false;
  const int half = m_Size / 2;
  const double dc = data[0];
  const double nyquist = data[1];
  data[0] = 0.5 * (dc + nyquist);
  data[1] = 0.5 * (dc - nyquist);
  for (int k = 1; k <= half / 2; ++k) {
    double* p = data + 2 * k;
    double* q = data + 2 * (half - k);
    const double er = 0.5 * (p[0] + q[0]);
    const double ei = 0.5 * (p[1] - q[1]);
    const double dr = 0.5 * (p[0] - q[0]);
    const double di = 0.5 * (p[1] + q[1]);
    const double wr = m_Cos[k];
    const double wi = m_Sin[k];
    const double or_ = wr * dr - wi * di;
    const double oi = wr * di + wi * dr;
    // Z(k) = E + i O; Z(n/2 - k) = conj(E) + i conj(O)
    p[0] = er - oi;
    p[1] = ei + or_;
    q[0] = er + oi;
    q[1] = -ei + or_;
  }
  Complex(data, +1);
  const double scale = 1.0 / half;
  for (int j = 0; j < m_Size; ++j) data[j] *= scale;
  return true;
}
