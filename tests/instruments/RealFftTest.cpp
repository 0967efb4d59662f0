/*
 * Checks an in-place real FFT against a slow reference DFT, by round trips, and with tones whose
 * spectrum is known exactly. Forward replaces n samples with n packed spectrum values, and Inverse
 * turns those back into samples at the original scale, so callers need no division by n. Sizes the
 * transform refuses are covered last.
 */
#include "instruments/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<double> RandomSignal(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = uniform(random);
  return x;
}

// The plain O(n^2) DFT, written in the packed layout.
std::vector<double> PackedDft(const std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<double> out(n);
  for (int k = 0; k <= n / 2; ++k) {
    double re = 0.0, im = 0.0;
    for (int j = 0; j < n; ++j) {
      // The product is evaluated left to right in double, so j * k is never formed as an int.
      const double angle = -2.0 * M_PI * j * k / n;
      re += x[j] * std::cos(angle);
      im += x[j] * std::sin(angle);
    }
    // For real input the sums at k = 0 and k = n / 2 have no imaginary part. That frees slot 1 for
    // the Nyquist value, and the whole spectrum fits in n doubles.
    if (k == 0)
      out[0] = re;
    else if (k == n / 2)
      out[1] = re;
    else {
      out[2 * k] = re;
      out[2 * k + 1] = im;
    }
  }
  return out;
}

}  // namespace

TEST(RealFft, ForwardMatchesPlainDftAndInverseUndoesIt) {
  for (int n : {2, 4, 8, 16, 64, 256}) {
    SCOPED_TRACE(n);
    const std::vector<double> x = RandomSignal(n, n);
    const std::vector<double> expected = PackedDft(x);
    CRealFft fft(n);
    ASSERT_TRUE(fft.IsValid());
    std::vector<double> data = x;
    ASSERT_TRUE(fft.Forward(data.data()));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(data[i], expected[i], 1e-9) << i;
    ASSERT_TRUE(fft.Inverse(data.data()));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(data[i], x[i], 1e-12) << i;
  }
}

TEST(RealFft, FullSizeRoundTripAndPureToneBin) {
  const int n = 32768;
  CRealFft fft(n);
  ASSERT_TRUE(fft.IsValid());
  const std::vector<double> x = RandomSignal(n, 7);
  std::vector<double> data = x;
  ASSERT_TRUE(fft.Forward(data.data()));
  ASSERT_TRUE(fft.Inverse(data.data()));
  double worst = 0.0;
  for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(data[i] - x[i]));
  EXPECT_LT(worst, 1e-11);

  // A cosine at bin 327 puts n/2 into that bin's real part and nothing
  // anywhere else; the Nyquist tone lands in data[1].
  for (int i = 0; i < n; ++i)
    data[i] = std::cos(2.0 * M_PI * 327 * i / n) + ((i & 1) ? -0.25 : 0.25);
  ASSERT_TRUE(fft.Forward(data.data()));
  EXPECT_NEAR(data[2 * 327], n / 2.0, 1e-6);
  EXPECT_NEAR(data[1], 0.25 * n, 1e-6);
  double leak = 0.0;
  // Bins 0 and n / 2 share the first two slots as separate real values, so the pairwise magnitude
  // starts at k = 1.
  for (int k = 1; k < n / 2; ++k)
    if (k != 327) leak = std::max(leak, std::hypot(data[2 * k], data[2 * k + 1]));
  EXPECT_LT(leak, 1e-6);
  EXPECT_NEAR(data[0], 0.0, 1e-6);
}

TEST(RealFft, InverseOfSingleBinIsASinusoid) {
  // Bin 5 = (0, -n/2) is sin(2 pi 5 j / n) with the forward sign convention.
  const int n = 64;
  CRealFft fft(n);
  std::vector<double> data(n, 0.0);
  // Slot 11 is the imaginary part of bin 5; the value is -32 for n = 64, and the inverse gives
  // amplitude 1.
  data[2 * 5 + 1] = -n / 2.0;
  ASSERT_TRUE(fft.Inverse(data.data()));
  for (int j = 0; j < n; ++j) EXPECT_NEAR(data[j], std::sin(2.0 * M_PI * 5 * j / n), 1e-12) << j;
}

TEST(RealFft, RefusesSizesThatAreNotPowersOfTwo) {
  for (int n : {0, 1, 3, 12, -8, CRealFft::MAX_SIZE * 2}) {
    CRealFft fft(n);
    EXPECT_FALSE(fft.IsValid()) << n;
    double data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(fft.Forward(data));
    EXPECT_FALSE(fft.Inverse(data));
    // A refused transform returns false and must leave the caller's samples as they were.
    EXPECT_EQ(data[0], 1.0);
  }
}
