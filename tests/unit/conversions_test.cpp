// The general decimal form and the numeric-text reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "expr/conversions.h"
#include "expr/format_ops.h"
#include "runtime/errors.h"
#include "runtime/state.h"

namespace tailrun {
namespace {

// x is extended so that a case can hold either an extended quotient (1.0L / 3) or a double's own
// rounding error (0.1); precision is the number of significant digits kept.
struct FormCase {
  long double x;
  int precision;
  const char* want;
};

// Whole numbers below 10^18 take their digits without the formatter: the
// digits and exponent must be the formatter's, at every length and at the
// bounds, and a number just past the range or with a fraction takes the
// formatter's path.
TEST(Conversions, SignificantDigitsOfWholeNumbersAreTheFormattersDigits) {
  const long double cases[] = {1, 7, 9, 10, 99, 100, 12345, 1000000, 2147483647, 4294967296.0L, 123456789012345678.0L,
                               999999999999999999.0L, 100000000000000000.0L, 1e18L, 1e18L + 1, 3.5, 0.25,
                               9007199254740993.0L, 250000};
  for (long double x : cases) {
    char buf[64];
    // One digit before the point and 17 after give 18 significant digits, enough to hold a whole
    // number below 10^18 exactly. Shorter numbers are padded with zeros, so 7 must come back as a
    // 7 and 17 zeros.
    std::snprintf(buf, sizeof buf, "%.17Le", x);
    std::string want;
    const char* p = buf;
    // Keeps only the digits, passing over the point, and stops at the 'e' so that the exponent can
    // be read from p + 1.
    for (; *p && *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') want.push_back(*p);
    // The formatter places the point after the first digit, SignificantDigits before it, hence the
    // 1 added: 12345 prints as 1.2345...e+04 and must return 5.
    const int wantExponent = static_cast<int>(std::strtol(p + 1, nullptr, 10)) + 1;
    std::string got;
    EXPECT_EQ(SignificantDigits(x, got), wantExponent) << buf;
    EXPECT_EQ(got, want) << buf;
  }
}

TEST(Conversions, GeneralForm) {
  InitRuntime();
  // With E counted as in 0.ddd x 10^E and P the precision, the plain form holds from E = -3
  // (0.0001) up to E = P; 0.00001 has E = -4 and turns to the exponent form.
  const FormCase cases[] = {
      {1.0L / 3, 9, "0.333333333"},
      {123456789, 9, "123456789"},
      {1234567890, 9, "1.23456789E9"},
      {0.0001, 9, "0.0001"},
      {0.00001, 9, "1E-5"},
      {-2.5, 9, "-2.5"},
      {0, 9, "0"},
      {-0.0L, 9, "0"},
      {100, 9, "100"},
      {100000000, 9, "100000000"},    // E = P, zeros padded
      {1e9, 9, "1E9"},                // E = P + 1
      {999999999.5, 9, "1E9"},        // rounding carries into a new digit
      {123456789012.0, 9, "1.23456789E11"},
      {0.00012345, 9, "0.00012345"},
      {-0.000012345, 9, "-1.2345E-5"},
      {1e20, 15, "1E20"},
      {1.5e-300, 15, "1.5E-300"},
      {0.1, 15, "0.1"},                // double 0.1 at 15 digits
      {1.0 / 3, 15, "0.333333333333333"},
      {2.0 / 3, 15, "0.666666666666667"},
      {0.125, 2, "0.13"},              // the digit cut rounds half up
      {1e15, 15, "1E15"},
      {123456789012345.0, 15, "123456789012345"},
  };
  for (const FormCase& c : cases)
    EXPECT_EQ(GeneralForm(c.x, c.precision), c.want) << static_cast<double>(c.x) << " at " << c.precision;
}

TEST(Conversions, GeneralFormSpecialValuesAndSeparator) {
  InitRuntime();
  EXPECT_EQ(GeneralForm(std::numeric_limits<long double>::infinity(), 15), "INF");
  EXPECT_EQ(GeneralForm(-std::numeric_limits<long double>::infinity(), 15), "-INF");
  EXPECT_EQ(GeneralForm(std::numeric_limits<long double>::quiet_NaN(), 15), "NAN");
  // The separator lives in the shared rt, so the tests that depend on it begin with InitRuntime,
  // which brings back the point.
  rt.decimalSeparator = ',';
  EXPECT_EQ(GeneralForm(-2.5, 9), "-2,5");
  EXPECT_EQ(GeneralForm(0.0001, 9), "0,0001");
  EXPECT_EQ(GeneralForm(1234567890, 9), "1,23456789E9");
}

struct ReadCase {
  const char* text;
  double want;
};

TEST(Conversions, TextToNumberReadsTheLeadingNumber) {
  InitRuntime();
  // Spaces are skipped even between digits, and reading ends at the first character that cannot
  // continue the number: "2e+3-1" stops at the second sign and gives 2000. A text with no usable
  // start, such as "abc" or "e5", gives 0 and no error.
  const ReadCase cases[] = {
      {"", 0},          {"  12.5abc", 12.5}, {"1e3", 1000},    {"-3-4", -3},
      {"abc", 0},       {"1.2.3", 1.2},      {"e5", 0},        {"+.5", 0.5},
      {"5.", 5},        {"1 2 3", 123},      {"1e-2x", 0.01},  {"-1E+2", -100},
      {"1e3.5", 1000},  {"1e3e4", 1000},     {"2e+3-1", 2000}, {"12,5", 12},
      {"- 7", -7},      {"0.1", 0.1},        {"1e-400", 0},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(TextToNumber(c.text), c.want) << "'" << c.text << "'";
}

TEST(Conversions, TextToNumberUsesTheCurrentSeparator) {
  InitRuntime();
  rt.decimalSeparator = ',';
  EXPECT_EQ(TextToNumber("12,5"), 12.5);
  // With a comma as separator the point is an ordinary foreign character and ends the number.
  EXPECT_EQ(TextToNumber("12.5"), 12);
  EXPECT_EQ(TextToNumber("1,5e1"), 15);
}

TEST(Conversions, TextToNumberRejectsAcceptedTextThatIsNoNumber) {
  InitRuntime();
  // Each text starts with characters the reader accepts, so unlike "abc" there is something to
  // convert, and that part alone is no number.
  for (const char* text : {"-", ".", "+", "1e", "1e-", "-.e5", "1exyz"}) {
    try {
      TextToNumber(text);
      ADD_FAILURE() << "'" << text << "' was converted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Convert) << text;
    }
  }
  try {
    TextToNumber("1exyz");
  } catch (const RuntimeError& e) {
    // The message quotes only the accepted part, without the "xyz" where reading stopped. The loop
    // above already checks that this text raises.
    EXPECT_EQ(e.message(), "'1e' is not a valid floating point value");
  }
}

TEST(Conversions, TextToNumberOutOfRange) {
  InitRuntime();
  // Within the extended range but too large for a double: overflow on store.
  try {
    TextToNumber("1e400");
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Overflow);
  }
  try {
    // This exponent is beyond the extended range too, so the conversion itself fails, before any
    // store to a double.
    TextToNumber("1e99999");
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Convert);
  }
}

TEST(Conversions, IntToText) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-2147483648LL), "-2147483648");
  // The argument is wider than 32 bits: as a signed 32-bit value this would print as -1.
  EXPECT_EQ(IntToText(4294967295LL), "4294967295");
}

}  // namespace
}  // namespace tailrun
