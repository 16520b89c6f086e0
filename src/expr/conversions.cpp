// The general decimal form, the numeric-text reader and the decimal digits
// that every number-to-text conversion starts from.
#include "expr/conversions.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "expr/format_ops.h"
#include "runtime/errors.h"
#include "runtime/state.h"

#if defined(__MINGW32__)
// The C runtime's own printf family knows no 80-bit long double.
#define TR_SNPRINTF __mingw_snprintf
#else
#define TR_SNPRINTF std::snprintf
#endif

namespace tailrun {

// The first 18 significant digits of a positive x, correctly rounded, into
// d; gives the decimal exponent (x = 0.d * 10^exponent). A whole number
// below 10^18 has exactly those digits, taken without the formatter, whose
// long double path costs a quarter of a sort of numbers' texts on Windows.
int SignificantDigits(long double a, std::string& d) {
  if (a < 1e18L && a == std::floor(a)) {
    char reversed[20];
    int n = 0;
    for (auto v = static_cast<uint64_t>(a); v != 0; v /= 10) reversed[n++] = static_cast<char>('0' + v % 10);
    while (n > 0) d.push_back(reversed[--n]);
    const int exponent = static_cast<int>(d.size());
    d.resize(kMaxPrecision, '0');
    return exponent;
  }
  // "d.ddddddddddddddddde+XX"
  char buf[64];
  TR_SNPRINTF(buf, sizeof buf, "%.17Le", a);
  const char* p = buf;
  while (*p && *p != 'e') {
    if (*p >= '0' && *p <= '9') d.push_back(*p);
    ++p;
  }
  return (*p == 'e') ? static_cast<int>(std::strtol(p + 1, nullptr, 10)) + 1 : 1;
}

DecimalDigits ToDecimal(long double x, int precision, int decimals) {
  DecimalDigits r;
  if (std::isnan(x)) {
    r.special = true;
    r.digits = "NAN";
    return r;
  }
  if (std::isinf(x)) {
    r.special = true;
    r.negative = x < 0;
    r.digits = "INF";
    return r;
  }
  if (x == 0) return r;

  if (precision < 1) precision = 1;
  if (precision > kMaxPrecision) precision = kMaxPrecision;

  std::string d;
  d.reserve(kMaxPrecision + 1);
  int exponent = SignificantDigits(std::fabs(x), d);

  long keep = precision;
  if (static_cast<long>(exponent) + decimals < keep) keep = static_cast<long>(exponent) + decimals;
  if (keep < 0) return r;  // rounds to zero

  bool up = keep < static_cast<long>(d.size()) && d[keep] >= '5';
  d.resize(static_cast<size_t>(keep));
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
      ++d[i];
    } else {
      d.insert(d.begin(), '1');
      ++exponent;
    }
  }
  while (!d.empty() && d.back() == '0') d.pop_back();
  if (d.empty()) return r;

  r.negative = std::signbit(x);
  r.exponent = exponent;
  r.digits = std::move(d);
  return r;
}

std::string GeneralLayout(const DecimalDigits& d, int precision, char sep) {
  std::string out;
  if (d.special) {
    if (d.negative) out.push_back('-');
    out += d.digits;
    return out;
  }
  // Tested before the sign is written, so a negative value that rounds to zero shows no minus.
  if (d.digits.empty()) return "0";
  if (d.negative) out.push_back('-');
  const int k = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  // Exponent -3 is the last plain one: "12" gives 0.00012, while -4 gives 1.2E-5. The printed
  // exponent is one lower, since a digit stands before the separator.
  if (e > precision || e < -3) {
    out.push_back(d.digits[0]);
    if (k > 1) {
      out.push_back(sep);
      out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out += std::to_string(e - 1);
  } else if (e <= 0) {
    out.push_back('0');
    out.push_back(sep);
    out.append(static_cast<size_t>(-e), '0');
    out += d.digits;
  } else {
    if (k >= e) {
      out.append(d.digits, 0, static_cast<size_t>(e));
      if (k > e) {
        out.push_back(sep);
        out.append(d.digits, static_cast<size_t>(e), std::string::npos);
      }
    } else {
      out += d.digits;
      out.append(static_cast<size_t>(e - k), '0');
    }
  }
  return out;
}

std::string GeneralForm(long double x, int precision) {
  // ToDecimal limits only its own copy, and the layout needs the same limited value to choose the
  // scientific form.
  if (precision < 1) precision = 1;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  return GeneralLayout(ToDecimal(x, precision, kAnyDecimals), precision, rt.decimalSeparator);
}

namespace {

[[noreturn]] void RaiseNotAFloat(const std::string& text) {
  RaiseConvert("'" + text + "' is not a valid floating point value");
}

// The platform's text-to-number conversion of the accepted characters:
// [sign] digits [separator digits] [e [sign] digits], at least one digit
// before the exponent and at least one in it.
double ConvertAccepted(const std::string& text, char sep) {
  std::string c;
  c.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) c.push_back(text[i++]);
  int mantissaDigits = 0;
  bool point = false;
  for (; i < n; ++i) {
    char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      c.push_back(ch);
      ++mantissaDigits;
    } else if (ch == sep && !point) {
      c.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or separator ends here.
  if (mantissaDigits == 0) RaiseNotAFloat(text);
  if (i < n) {
    if (text[i] != 'e' && text[i] != 'E') RaiseNotAFloat(text);
    c.push_back('e');
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) c.push_back(text[i++]);
    int expDigits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      c.push_back(text[i]);
      ++expDigits;
    }
    if (expDigits == 0 || i != n) RaiseNotAFloat(text);
  }
  errno = 0;
  long double v = std::strtold(c.c_str(), nullptr);
  // With an 80-bit long double, 1e400 is still finite here and raises the overflow error below,
  // while 1e5000 is already infinite and counts as malformed text.
  if (std::isinf(v)) RaiseNotAFloat(text);  // beyond the extended range
  if (std::fabs(v) > static_cast<long double>(DBL_MAX)) RaiseOverflow();
  return static_cast<double>(v);
}

}  // namespace

// Scanning stops quietly at the first character that does not fit, so "12abc" gives 12 and "abc"
// gives 0. What was accepted must still be complete: "12 eggs" leaves "12e", which raises the
// conversion error.
double TextToNumber(const std::string& s) {
  if (s.empty()) return 0.0;
  const char sep = rt.decimalSeparator;
  std::string acc;
  bool pointSeen = false, signClosed = false, exponentSeen = false;
  for (char c : s) {
    if (c == sep) {
      if (pointSeen) break;
      acc.push_back(c);
      pointSeen = signClosed = true;
    } else if (c == '-' || c == '+') {
      if (signClosed) break;
      acc.push_back(c);
      signClosed = true;
    } else if (c == ' ') {
      // Spaces are skipped even between digits: "1 000" is 1000.
      continue;
    } else if (c == 'e' || c == 'E') {
      if (exponentSeen || acc.empty()) break;
      acc.push_back(c);
      // Closing the point keeps a separator out of the exponent, so "1e5.3" reads as 1e5;
      // reopening the sign lets "1e-5" through.
      exponentSeen = pointSeen = true;
      signClosed = false;
    } else if (c >= '0' && c <= '9') {
      acc.push_back(c);
      signClosed = true;
    } else {
      break;
    }
  }
  if (acc.empty()) return 0.0;
  return ConvertAccepted(acc, sep);
}

std::string IntToText(int64_t v) { return std::to_string(v); }

}  // namespace tailrun
