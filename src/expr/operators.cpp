#include "expr/operators.h"

#include <cstring>
#include <string>

#include "runtime/fuzzing.h"
#include "runtime/numeric.h"
#include "runtime/storage.h"

namespace tailrun {

void CheckArithmetic(double r, double a, double b) {
  if (std::isnan(r)) {
    if (!std::isnan(a) && !std::isnan(b)) RaiseInvalidOp();
  } else if (std::isinf(r)) {
    if (!std::isinf(a) && !std::isinf(b)) RaiseOverflow();
  }
}

void RemoveOccurrences(std::string& a, const std::string& b) {
  const size_t lb = b.size();
  if (lb == 0 || a.size() < lb) return;
  // Scanning left to right and dropping the pattern whenever the output ends
  // with it removes the leftmost occurrence of the current text each time,
  // exactly as a search from the start after every deletion would.
  std::string out;
  out.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    out.push_back(a[i]);
    if (out.size() >= lb && std::memcmp(out.data() + out.size() - lb, b.data(), lb) == 0) {
      size_t start = out.size() - lb;  // 0-based position in the current text
      if (start + 1 > 32767) {
        out.append(a, i + 1, std::string::npos);
        a.swap(out);
        return;
      }
      out.resize(start);
    }
  }
  a.swap(out);
}

double Power(double a, double b) {
  if (b == 0) return 1.0;
  if (b == std::trunc(b) && std::fabs(b) <= 2147483647.0) {
    uint32_t n = static_cast<uint32_t>(std::fabs(b));
    long double base = a, result = 1.0L;
    while (n) {
      if (n & 1) result *= base;
      n >>= 1;
      if (n) base *= base;
    }
    if (b < 0) {
      if (result == 0) RaiseZeroDivide();
      result = 1.0L / result;
    }
    double r = static_cast<double>(result);
    if (!std::isfinite(r)) CheckArithmetic(r, a, b);
    return r;
  }
  if (std::isnan(a) || std::isnan(b)) return a + b;
  if (a < 0) RaiseInvalidOp();
  if (a == 0) RaiseZeroDivide();
  long double r = std::exp(static_cast<long double>(b) * std::log(static_cast<long double>(a)));
  double d = static_cast<double>(r);
  if (std::isinf(d) && !std::isinf(a) && !std::isinf(b)) RaiseOverflow();
  return d;
}

int32_t ModInverse(int32_t a, int32_t b) {
  if (b <= 0) return static_cast<int32_t>(static_cast<uint32_t>(b) - 1u);
  if (b == 1) return -1;  // every remainder is 0
  if (static_cast<int64_t>(a < 0 ? -static_cast<int64_t>(a) : a) * (b - 1) < (int64_t(1) << 31)) {
    // No product wraps: a negative a gives remainders <= 0, and a positive
    // one has the answer the search would meet first, the inverse of a in
    // [0, b), when a and b are coprime.
    if (a <= 0) return -1;
    int64_t r0 = b, r1 = a % b, t0 = 0, t1 = 1;
    while (r1 != 0) {
      int64_t q = r0 / r1, r = r0 - q * r1, t = t0 - q * t1;
      r0 = r1, r1 = r, t0 = t1, t1 = t;
    }
    if (r0 != 1) return -1;
    return static_cast<int32_t>(t0 < 0 ? t0 + b : t0);
  }
  // Wrapping products: the downward search itself, which may take 2^31 steps.
  for (int32_t n = b - 1; n >= 0; --n) {
    int32_t product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(n));
    if (product % b == 1) return n;
#ifdef TAILRUN_FUZZING
    if ((n & 0xff) == 0) fuzzing::ChargeSteps(1);
#endif
  }
  return -1;
}

void RaiseDivisionByZero(double dividend) {
  if (dividend == 0 || std::isnan(dividend)) RaiseInvalidOp();
  RaiseZeroDivide();
}

namespace {

// Pops b for a numeric binary operator. Returns false when only one number
// was pending (the operator then does nothing more).
inline bool PopNumeric(Eval& e) {
  if (e.nnum <= 0) return false;
  --e.nnum;
  return e.nnum > 0;
}

void NumericDivide(Eval& e, double& a, double b) {
  if (b == 0) RaiseDivisionByZero(a);
  double r = a / b;
  if (!std::isfinite(r)) CheckArithmetic(r, a, b);
  a = r;
}

int CompareTexts(const std::string& a, const std::string& b) { return a.compare(b); }

void StringOperator(Eval& e, uint8_t op) {
  switch (op) {
    case 54:  // concatenation
      if (e.nstr <= 0) return;
      if (--e.nstr == 0) return;
      if (e.Str(e.nstr - 1).size() + e.Str(e.nstr).size() > kMaxTextBytes) RaiseTextTooLong("concatenated text");
#ifdef TAILRUN_FUZZING
      fuzzing::ChargeBytes(e.Str(e.nstr - 1).size() + e.Str(e.nstr).size());
#endif
      e.Str(e.nstr - 1) += e.Str(e.nstr);
      return;
    case 55:
      if (e.nstr <= 0) return;
      if (--e.nstr == 0) return;
      RemoveOccurrences(e.Str(e.nstr - 1), e.Str(e.nstr));
      return;
    case 60: case 61: case 62: case 63: case 64: case 65: {
      e.kind = 0;
      if (e.nstr <= 0) return;
      if (--e.nstr == 0) return;
      int c = CompareTexts(e.Str(e.nstr - 1), e.Str(e.nstr));
      bool t;
      switch (op) {
        case 60: t = c == 0; break;
        case 61: t = c != 0; break;
        case 62: t = c > 0; break;
        case 63: t = c < 0; break;
        case 64: t = c >= 0; break;
        default: t = c <= 0; break;
      }
      --e.nstr;
      e.PushNum(t ? -1.0 : 0.0);
      return;
    }
    default:
      return;  // no string meaning: ignored
  }
}

void CharAt(Eval& e) {
  if (e.nnum <= 0 || e.nstr <= 0) return;
  int32_t n = Trunc32(e.num[--e.nnum]);
  std::string& s = e.Str(e.nstr - 1);
  if (n >= 1 && static_cast<size_t>(n) <= s.size()) s = std::string(1, s[n - 1]);
  else s.clear();
  e.kind = 1;
}

}  // namespace

void ApplyOtherOperator(Eval& e, uint8_t op) {
  if (op == 75) {
    CharAt(e);
    return;
  }
  if (e.kind == 1) {
    StringOperator(e, op);
    return;
  }
  switch (op) {
    case 53:  // OpNot
      if (e.nnum > 0) e.num[e.nnum - 1] = ~Round32(e.num[e.nnum - 1]);
      return;
    case 73:  // OpNegate
      if (e.nnum > 0) e.num[e.nnum - 1] = -e.num[e.nnum - 1];
      return;
    case 54:  // OpAdd with fewer than two numbers leaves the count as it is
      if (e.nnum < 2) return;
      break;
    case 55:  // OpSubtract with one number negates it
      if (e.nnum == 1) {
        e.nnum = 0;
        e.num[0] = -e.num[0];
        return;
      }
      break;
    case 66: case 67: case 68: case 69:
      return;
    default:
      break;
  }
  if (!PopNumeric(e)) return;
  double& a = e.num[e.nnum - 1];
  double b = e.num[e.nnum];
  switch (op) {
    case 50: a = Round32(a) & Round32(b); break;
    case 51: a = Round32(a) | Round32(b); break;
    case 52: a = Round32(a) ^ Round32(b); break;
    case 54: { double r = a + b; if (!std::isfinite(r)) CheckArithmetic(r, a, b); a = r; break; }
    case 55: { double r = a - b; if (!std::isfinite(r)) CheckArithmetic(r, a, b); a = r; break; }
    case 56: { double r = a * b; if (!std::isfinite(r)) CheckArithmetic(r, a, b); a = r; break; }
    case 57: NumericDivide(e, a, b); break;
    case 58: a = Power(a, b); break;
    case 59: {
      int32_t x = Round32(a), y = Round32(b);
      if (y == 0) RaiseIntZeroDivide();
      a = y == -1 ? 0 : x % y;
      break;
    }
    case 60: a = a == b ? -1 : 0; break;
    case 61: a = a != b ? -1 : 0; break;
    case 62: a = a > b ? -1 : 0; break;
    case 63: a = a < b ? -1 : 0; break;
    case 64: a = a >= b ? -1 : 0; break;
    case 65: a = a <= b ? -1 : 0; break;
    case 70:
      a = static_cast<int32_t>(static_cast<uint32_t>(Round32(a)) << (Round32(b) & 31));
      break;
    case 71:
      a = static_cast<int32_t>(static_cast<uint32_t>(Round32(a)) >> (Round32(b) & 31));
      break;
    case 72: a = ModInverse(Round32(a), Round32(b)); break;
    case 74: {
      double x = Round32(a), y = Round32(b);
      NumericDivide(e, x, y);
      a = Trunc32(x);
      break;
    }
    default:
      break;
  }
}

}  // namespace tailrun
