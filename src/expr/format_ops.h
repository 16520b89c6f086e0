// Number-to-text building blocks shared by the general decimal form, the
// number formatter and the format-string routine: decimal digits rounded the
// way the formats round, the five float formats, and the format-string
// directives. Internal to src/expr.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tailrun {

// A number as decimal digits: digits d1 d2 ... dk without trailing zeros
// (empty for zero) and the position of the decimal point relative to d1
// (1 for 1.5, 3 for 123, 0 for 0.5, -2 for 0.005). Infinity and not-a-number
// are "special" and carry "INF" or "NAN" in digits.
struct DecimalDigits {
  bool negative = false;
  bool special = false;
  int exponent = 0;
  std::string digits;
};

inline constexpr int kMaxPrecision = 18;
inline constexpr int kAnyDecimals = 9999;

// The value first taken to 18 significant digits, then cut to at most
// `precision` significant digits (clamped to 1..18) and at most `decimals`
// digits after the point, the cut rounding half up on the digit string. A
// value that rounds away entirely is zero (and not negative).
DecimalDigits ToDecimal(long double x, int precision, int decimals);

// The first 18 significant digits of a positive value, correctly rounded,
// appended to `digits`; gives the decimal exponent (value = 0.digits * 10^e).
int SignificantDigits(long double positive, std::string& digits);

// The general decimal form of already rounded digits: scientific when the
// exponent is above `precision` or below -3.
std::string GeneralLayout(const DecimalDigits& d, int precision, char decimalSeparator);

// The locale parts the formats use.
struct NumberLocale {
  char decimalSeparator = '.';
  char thousandsSeparator = ',';
  std::string currencySymbol = "$";
  int currencyFormat = 0;      // positive layout 0..3 ("$1", "1$", "$ 1", "1 $")
  int negCurrencyFormat = 0;   // negative layout 0..15 ("($1)", "-$1", ...)
  int currencyDecimals = 2;
};

// The current decimal separator with the platform's thousands separator and
// currency layout.
NumberLocale CurrentNumberLocale();

enum FloatFormat : int {
  kFormatGeneral = 0,
  kFormatExponent = 1,
  kFormatFixed = 2,
  kFormatNumber = 3,
  kFormatCurrency = 4,
};

// One of the five float formats. precision is clamped to 2..18. digits is
// the minimum exponent width (0..4) for the scientific format and the
// number of decimals (0..18) for fixed, number and currency; a value with
// more integer digits than precision falls back to the general form.
// Returns false for a format code outside 0..4.
bool FloatToText(std::string& out, long double x, int format, int precision, int digits,
                 const NumberLocale& loc);

// One argument of the format-string routine, already converted to the kind
// of its directive.
struct FormatArg {
  enum Kind : uint8_t { kFloat, kInt, kText } kind = kFloat;
  double x = 0;
  int32_t i = 0;
  std::string s;
};

// The directive kinds of a format string, in order (at most 50): every
// "%" opens one; the first of g f e n m d s x (either case) closes it.
std::vector<FormatArg::Kind> ScanFormatKinds(const std::string& format);

// Expands the directives "%" [index ":"] ["-"] [width] ["." precision] type
// of a format string with the given arguments ("%%" gives "%"). A directive
// whose argument is missing or of another kind, an unknown type letter or a
// "*" width raises the conversion error.
std::string FormatWithArgs(const std::string& format, const std::vector<FormatArg>& args,
                           const NumberLocale& loc);

// "mm-dd-yyyy" and "hh:mm:ss".
std::string DateText(int year, int month, int day);
std::string TimeText(int hour, int minute, int second);

}  // namespace tailrun
