// The rounding of numbers to 32-bit integers: RoundedTo32, the quick form
// that the decoded parameter reads use, against Round32 itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "runtime/errors.h"
#include "runtime/numeric.h"

namespace tailrun {
namespace {

// Round32's value as a double, or NaN when it raises.
double Reference(double x) {
  try {
    return static_cast<double>(Round32(x));
  } catch (const RuntimeError&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

double Quick(double x) {
  try {
    return RoundedTo32(x);
  } catch (const RuntimeError&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

// Same value and same sign of zero, or both raised.
void ExpectSame(double x) {
  const double want = Reference(x), got = Quick(x);
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << "x = " << x << " gave " << got;
    return;
  }
  uint64_t a, b;
  std::memcpy(&a, &want, 8);
  std::memcpy(&b, &got, 8);
  EXPECT_EQ(a, b) << "x = " << x << ": want " << want << ", got " << got;
}

TEST(Numeric, RoundedTo32MatchesRound32) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {
      0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
      1.0, -1.0, 27.0, 26.999999999, 3.0000001,
      2147483647.0, 2147483647.4999998, 2147483647.5, 2147483646.5, 2147483648.0,
      -2147483648.0, -2147483648.5, -2147483648.5000005, -2147483647.5, -2147483649.0,
      4503599627370496.0, 6755399441055744.0, -6755399441055744.0, 1e300, -1e300,
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
      inf, -inf, std::numeric_limits<double>::quiet_NaN(),
  };
  for (double x : cases) ExpectSame(x);
  // Every half-integer and its neighbours over a stretch of the range, and
  // random values across it and a little beyond.
  for (int i = -1000; i <= 1000; ++i) {
    const double h = i + 0.5;
    ExpectSame(h);
    ExpectSame(std::nextafter(h, inf));
    ExpectSame(std::nextafter(h, -inf));
  }
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> wide(-2.2e9, 2.2e9), narrow(-100.0, 100.0);
  for (int i = 0; i < 200000; ++i) {
    ExpectSame(wide(gen));
    ExpectSame(narrow(gen));
  }
}

}  // namespace
}  // namespace tailrun
