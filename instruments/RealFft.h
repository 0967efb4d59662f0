#pragma once
#include <vector>

// Fast Fourier transform of real signals, in place, for power-of-two sizes.
//
// Spectra use the packed layout of n doubles: data[0] is bin 0 (DC) and
// data[1] the Nyquist bin n/2, both real; data[2k], data[2k + 1] are the real
// and imaginary parts of bin k for k = 1 .. n/2 - 1.
//
// Forward:  X(k) = sum over j of x(j) * exp(-2 pi i j k / n)   (no scaling)
// Inverse:  x(j) = 1/n * sum over k of X(k) * exp(+2 pi i j k / n)
// so Inverse(Forward(x)) gives x back.
class CRealFft {
public:
  static constexpr int MIN_SIZE = 2;
  static constexpr int MAX_SIZE = 1 << 24;

  // A size that is not a power of two in MIN_SIZE..MAX_SIZE gives an object
  // that refuses every transform.
  explicit CRealFft(int size);

  bool IsValid() const { return m_Size != 0; }
  int Size() const { return m_Size; }

  // Both return false (and leave the data alone) when the object is not valid.
  bool Forward(double* data) const;
  bool Inverse(double* data) const;

private:
  // Complex transform of m_Size / 2 interleaved points; sign -1 forward,
  // +1 inverse (unscaled).
  void Complex(double* data, int sign) const;

  int m_Size = 0;
  std::vector<double> m_Cos;  // cos(2 pi j / n), j = 0 .. n/2 - 1
  std::vector<double> m_Sin;  // sin(2 pi j / n)
  std::vector<int> m_BitReverse;  // permutation of the n/2 complex points
};
