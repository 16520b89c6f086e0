// Round (to nearest, ties to even) and Trunc (toward zero) to a signed 32-bit
// integer. Both raise the invalid-operation error outside the 32-bit range
// (and for not-a-number). Every conversion of a number to an integer in the
// runtime goes through one of these.
#pragma once
#include <cfloat>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/errors.h"

namespace tailrun {

inline int32_t Round32Checked(double x) {
  // nearbyint honours the default rounding mode: to nearest, ties to even.
  double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) RaiseInvalidOp();
  return static_cast<int32_t>(r);
}

inline int32_t Round32(double x) {
#if defined(__SSE2__)
  // One conversion in the default rounding mode (to nearest, ties to even);
  // the "integer indefinite" result stands for every value out of range and
  // for -2^31 itself, which the full check sorts out.
  int32_t i = _mm_cvtsd_si32(_mm_set_sd(x));
  if (i != INT32_MIN) return i;
#endif
  return Round32Checked(x);
}

// Round32(x) as a double, without the trip through an integer register:
// adding and taking away 1.5 * 2^52 leaves x rounded to the nearest
// integer, ties to even, for every |x| below 2^51, in two additions. The
// values that round into the 32-bit range are [-2^31 - 0.5, 2^31 - 0.5);
// any other (NaN too) takes Round32's check, which raises. Where doubles
// are not evaluated in their own precision the integer trip is kept.
inline double RoundedTo32(double x) {
#if FLT_EVAL_METHOD == 0
  if (x >= -2147483648.5 && x < 2147483647.5) [[likely]] {
    constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
    return (x + kShift) - kShift;
  }
#endif
  return Round32(x);
}

inline int32_t Trunc32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) RaiseInvalidOp();
  return static_cast<int32_t>(x);
}

inline int32_t Round32(long double x) {
  long double r = std::nearbyint(x);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) RaiseInvalidOp();
  return static_cast<int32_t>(r);
}

inline int32_t Trunc32(long double x) {
  if (!(x > -2147483649.0L && x < 2147483648.0L)) RaiseInvalidOp();
  return static_cast<int32_t>(x);
}

}  // namespace tailrun
