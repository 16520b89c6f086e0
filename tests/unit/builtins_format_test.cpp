// Number-to-text, the number formatter, the format-string routine, the date,
// time and seconds counter.
#include <gtest/gtest.h>

#include "builtins_test_util.h"
#include "expr/format_ops.h"
#include "platform/clock_locale.h"

namespace tailrun::test {
namespace {

// The enumerators DateText and TimeText hide the functions of the same names in the enclosing
// namespace, so the calls below that mean the functions need the tailrun:: prefix.
enum Code { NumberToText = 1, TickSeconds = 37, DateText = 56, TimeText = 57, FormatNumber = 101, Format = 104 };

TEST(BuiltinFormat, NumberToText) {
  struct Case { double x; const char* want; };
  // Nine significant digits are kept: 123456789 still prints in full, while ten digits turn to E
  // notation. Small values switch between 0.0001 and 0.00001.
  const Case cases[] = {
      {1.0 / 3, "0.333333333"}, {123456789, "123456789"}, {1234567890, "1.23456789E9"},
      {0.0001, "0.0001"},       {0.00001, "1E-5"},         {-2.5, "-2.5"},
      {0, "0"},                 {100, "100"},              {2.0 / 3, "0.666666667"},
  };
  for (const Case& c : cases) EXPECT_EQ(CallStr(NumberToText, {N(c.x)}), c.want) << c.x;
  // A text operand is not parsed as a number: "12" counts as 0.
  EXPECT_EQ(CallStr(NumberToText, {T("12")}), "0");
}

// The meaning of digits depends on format: the least exponent width in format 1, the number of
// decimals in formats 2 to 4.
struct FmtCase {
  double x;
  int format, precision, digits;
  const char* want;
};

std::string FormatNumberOf(const FmtCase& c) {
  return CallStr(FormatNumber, {N(c.x), N(c.format), N(c.precision), N(c.digits)});
}

TEST(BuiltinFormat, FormatNumberGeneralAndScientific) {
  // Precision counts all significant digits, not decimals. Rounding can carry into the exponent:
  // 9.99 cut to two digits becomes 10, printed as 1.0E+1.
  const FmtCase cases[] = {
      {1.0 / 3, 0, 5, 0, "0.33333"},
      {1.0 / 3, 0, 1, 0, "0.33"},                    // precision clamped to 2
      {1.0 / 3, 0, 30, 0, "0.333333333333333315"},   // and to 18
      {123456, 0, 4, 7, "1.235E5"},
      {1234.5, 1, 5, 2, "1.2345E+03"},
      {1234.5, 1, 3, 0, "1.23E+3"},
      {-0.000123456, 1, 4, 3, "-1.235E-004"},
      {1.5, 1, 4, 9, "1.500E+0000"},                 // exponent width at most 4
      {0, 1, 3, 2, "0.00E+00"},
      {9.99, 1, 2, 1, "1.0E+1"},
  };
  for (const FmtCase& c : cases) EXPECT_EQ(FormatNumberOf(c), c.want) << c.x << " f" << c.format;
}

TEST(BuiltinFormat, FormatNumberFixedNumberCurrency) {
  // Rounding comes before grouping, so 999.999 gains a digit and then a separator: 1,000.00. The
  // precision must cover the integer digits: 12345 fits in 5, but 123456 does not and falls back
  // to E notation in formats 2 and 3 alike.
  const FmtCase cases[] = {
      {1234.5, 2, 10, 2, "1234.50"},
      {1234.5, 3, 10, 2, "1,234.50"},
      {1234.5, 4, 10, 2, "$1,234.50"},
      {-1234.5, 4, 10, 2, "($1,234.50)"},
      {-1234.5, 3, 15, 1, "-1,234.5"},
      {1234567.891, 3, 15, 2, "1,234,567.89"},
      {999.999, 3, 15, 2, "1,000.00"},
      {123.0, 3, 15, 0, "123"},
      {0.5, 2, 15, 0, "1"},         // the digit cut rounds half up
      {0.125, 2, 15, 2, "0.13"},
      {-0.001, 2, 15, 2, "0.00"},   // rounds away to an unsigned zero
      {0.006, 2, 15, 2, "0.01"},
      {1.23456789, 2, 4, 6, "1.235000"},  // precision limits the digits, decimals pad
      {123456, 2, 4, 2, "1.235E5"},       // more integer digits than the precision
      {123456, 3, 5, 2, "1.2346E5"},
      {12345, 2, 5, 2, "12345.00"},
      {0, 2, 15, 3, "0.000"},
      {-7, 2, 15, -3, "-7"},               // negative decimals count as 0
  };
  for (const FmtCase& c : cases) EXPECT_EQ(FormatNumberOf(c), c.want) << c.x << " f" << c.format;
}

TEST(BuiltinFormat, FormatNumberUsesTheDecimalSeparatorAndRejectsUnknownFormats) {
  Value v = EvalAll(FnTokens(FormatNumber, {N(1234.5), N(2), N(10), N(2)}).End(), [] { rt.decimalSeparator = ','; });
  EXPECT_EQ(v.str, "1234,50");
  // 5 and -1 lie just outside the known formats 0 to 4.
  EXPECT_EQ(CallError(FormatNumber, {N(1), N(5), N(10), N(2)}), ErrorKind::Convert);
  EXPECT_EQ(CallError(FormatNumber, {N(1), N(-1), N(10), N(2)}), ErrorKind::Convert);
  // 3e9 exceeds the 32-bit integer range, so converting the operand fails before the format is
  // looked at, hence the different error kind.
  EXPECT_EQ(CallError(FormatNumber, {N(1), N(3e9), N(10), N(2)}), ErrorKind::InvalidOp);
}

TEST(BuiltinFormat, CurrencyLayouts) {
  // FloatToText takes its locale as an argument, so this test needs no program image. It replaces
  // the contents of out, which lets the loops reuse one string.
  NumberLocale loc;
  loc.currencySymbol = "EUR";
  std::string out;
  const char* positive[] = {"EUR1.50", "1.50EUR", "EUR 1.50", "1.50 EUR"};
  for (int f = 0; f < 4; ++f) {
    loc.currencyFormat = f;
    ASSERT_TRUE(FloatToText(out, 1.5, kFormatCurrency, 15, 2, loc));
    EXPECT_EQ(out, positive[f]);
  }
  // The index is the layout number, 0 to 15, in the order Windows uses for its negative currency
  // setting; reordering the table breaks the match with f.
  const char* negative[] = {"(EUR1.50)", "-EUR1.50", "EUR-1.50", "EUR1.50-", "(1.50EUR)", "-1.50EUR",
                            "1.50-EUR",  "1.50EUR-", "-1.50 EUR", "-EUR 1.50", "1.50 EUR-", "EUR 1.50-",
                            "EUR -1.50", "1.50- EUR", "(EUR 1.50)", "(1.50 EUR)"};
  for (int f = 0; f < 16; ++f) {
    loc.negCurrencyFormat = f;
    ASSERT_TRUE(FloatToText(out, -1.5, kFormatCurrency, 15, 2, loc));
    EXPECT_EQ(out, negative[f]) << f;
  }
  // Swapping both separators shows that neither is fixed in the formatter.
  loc.thousandsSeparator = '.';
  loc.decimalSeparator = ',';
  ASSERT_TRUE(FloatToText(out, 1234567.5, kFormatNumber, 15, 1, loc));
  EXPECT_EQ(out, "1.234.567,5");
}

// format, then { marker, argument } until a marker 11.
Value FormatCall(const std::string& format, std::initializer_list<Bytes> args) {
  Bytes b;
  b.U8(6).U8(Format).EText(format);
  for (const Bytes& a : args) b.U8(1).Raw(a);
  b.U8(11).End();
  // A RuntimeError passes through to the caller; FmtError depends on that.
  return EvalAll(b);
}

std::string Fmt(const std::string& format, std::initializer_list<Bytes> args) {
  Value v = FormatCall(format, args);
  // Kind 1 is a text result.
  EXPECT_EQ(v.kind, 1);
  return v.str;
}

ErrorKind FmtError(const std::string& format, std::initializer_list<Bytes> args) {
  try {
    FormatCall(format, args);
  } catch (const RuntimeError& e) {
    return e.kind();
  }
  // ADD_FAILURE does not leave the function, so a value must still be returned; no caller here
  // expects Unsupported.
  ADD_FAILURE() << "no error for '" << format << "'";
  return ErrorKind::Unsupported;
}

TEST(BuiltinFormat, FormatDirectives) {
  // %d truncates toward zero: 3.9 gives 3, and -3.9 below gives -3.
  EXPECT_EQ(Fmt("%d items", {N(3.9)}), "3 items");
  EXPECT_EQ(Fmt("%5.2f", {N(3.14159)}), " 3.14");
  EXPECT_EQ(Fmt("%s-%s", {T("a"), T("b")}), "a-b");
  EXPECT_EQ(Fmt("no directives", {}), "no directives");
  EXPECT_EQ(Fmt("%d", {N(-3.9)}), "-3");
  EXPECT_EQ(Fmt("[%-5d]", {N(42)}), "[42   ]");
  EXPECT_EQ(Fmt("[%5d]", {N(-42)}), "[  -42]");
  // For integers the precision is a least digit count, filled with zeros; the sign is not counted.
  EXPECT_EQ(Fmt("%.3d", {N(7)}), "007");
  EXPECT_EQ(Fmt("%.3d", {N(-7)}), "-007");
  EXPECT_EQ(Fmt("%x", {N(255)}), "FF");
  EXPECT_EQ(Fmt("%X", {N(-1)}), "FFFFFFFF");
  // Precision applies before width: FF becomes 0FF, then three spaces fill the six columns.
  EXPECT_EQ(Fmt("[%6.3x]", {N(255)}), "[   0FF]");
  EXPECT_EQ(Fmt("%e", {N(1234.5)}), "1.23450000000000E+003");
  // With e the precision counts significant digits, so 3 leaves two decimals.
  EXPECT_EQ(Fmt("%.3e", {N(-1234.5)}), "-1.23E+003");
  EXPECT_EQ(Fmt("%f", {N(2)}), "2.00");
  EXPECT_EQ(Fmt("%.0f", {N(2.5)}), "3");
  EXPECT_EQ(Fmt("%g", {N(0.5)}), "0.5");
  EXPECT_EQ(Fmt("%g", {N(1e20)}), "1E20");
  EXPECT_EQ(Fmt("%.3g", {N(1234.5)}), "1.23E3");
  EXPECT_EQ(Fmt("%n", {N(1234567.5)}), "1,234,567.50");
  EXPECT_EQ(Fmt("%.0n", {N(-1234.5)}), "-1,235");
  EXPECT_EQ(Fmt("%m", {N(3.5)}), "$3.50");
  EXPECT_EQ(Fmt("%m", {N(-3.5)}), "($3.50)");
  EXPECT_EQ(Fmt("%.2s|%-4s|%4s", {T("abcdef"), T("ab"), T("ab")}), "ab|ab  |  ab");
  // An index also moves the position for later directives: after %0:s the plain %s takes argument
  // 1.
  EXPECT_EQ(Fmt("%1:s %0:s %s", {T("a"), T("b")}), "b a b");
  EXPECT_EQ(Fmt("100%% %d", {N(5)}), "100% 5");
  EXPECT_EQ(Fmt("%D%S%F", {N(1), T("s"), N(1)}), "1s1.00");
}

TEST(BuiltinFormat, FormatArgumentsTakeTheKindOfTheirDirective) {
  // The scan of the format decides how each argument is read, before any formatting takes place.
  EXPECT_EQ(Fmt("[%s]", {N(5)}), "[]");      // a number for a string: empty
  EXPECT_EQ(Fmt("[%d]", {T("12")}), "[0]");  // a string for a number: 0
  EXPECT_EQ(Fmt("[%f]", {T("x")}), "[0.00]");
  // Only the letters g f e n m d s x close a directive in the scan, so
  // "%u" stays open and the "d" of "dollars" gives the argument its kind.
  EXPECT_EQ(ScanFormatKinds("%u dollars").size(), 1u);
}

TEST(BuiltinFormat, FormatErrors) {
  EXPECT_EQ(FmtError("%d %d", {N(1)}), ErrorKind::Convert);        // no argument
  // The scan ignores indexes and assigns kinds in order: argument 0 is read for the d, argument 1
  // for the s. %1:d then picks argument 1, which holds text.
  EXPECT_EQ(FmtError("%1:d %0:s", {N(1), T("a")}), ErrorKind::Convert);  // text at a d
  EXPECT_EQ(FmtError("%y", {N(1)}), ErrorKind::Convert);           // unknown type letter
  EXPECT_EQ(FmtError("%5", {N(1)}), ErrorKind::Convert);           // unterminated
  EXPECT_EQ(FmtError("%d", {N(3e9)}), ErrorKind::InvalidOp);       // Trunc outside 32 bits
  // The first check above already requires this call to fail; this block looks at the message,
  // which quotes the whole format.
  try {
    FormatCall("%d %d", {N(1)});
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(), "No argument for format '%d %d'");
  }
}

TEST(BuiltinFormat, FormatKindScan) {
  using K = FormatArg::Kind;
  EXPECT_EQ(ScanFormatKinds("%d %5.2f %s %x %e %g %N %M"),
            (std::vector<K>{FormatArg::kInt, FormatArg::kFloat, FormatArg::kText, FormatArg::kInt,
                            FormatArg::kFloat, FormatArg::kFloat, FormatArg::kFloat, FormatArg::kFloat}));
  // A second "%" inside an open directive does not open another.
  EXPECT_EQ(ScanFormatKinds("%%d"), (std::vector<K>{FormatArg::kInt}));
  // The q closes nothing, so the directive runs on to the d.
  EXPECT_EQ(ScanFormatKinds("%-1:q d"), (std::vector<K>{FormatArg::kInt}));
  std::string many;
  // Sixty directives yield 50 kinds, the scan's upper limit.
  for (int i = 0; i < 60; ++i) many += "%s";
  EXPECT_EQ(ScanFormatKinds(many).size(), 50u);
}

// Whether s has the shape of pattern, where '9' stands for any digit.
bool Shaped(const std::string& s, const std::string& pattern) {
  // Equal lengths keep the index into pattern within range below.
  if (s.size() != pattern.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (pattern[i] == '9' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != pattern[i]) return false;
  }
  return true;
}

TEST(BuiltinFormat, DateAndTimeTexts) {
  EXPECT_EQ(tailrun::DateText(2001, 3, 5), "03-05-2001");
  EXPECT_EQ(tailrun::DateText(1999, 12, 31), "12-31-1999");
  EXPECT_EQ(tailrun::TimeText(7, 5, 9), "07:05:09");
  EXPECT_EQ(tailrun::TimeText(23, 59, 0), "23:59:00");

  // The clock is read on both sides of the calls because midnight may pass between them; the date
  // may match either reading. The time is checked for shape only.
  platform::LocalDateTime before = platform::LocalNow();
  std::string date = CallStr(DateText, {});
  std::string time = CallStr(TimeText, {});
  platform::LocalDateTime after = platform::LocalNow();
  EXPECT_TRUE(Shaped(date, "99-99-9999")) << date;
  EXPECT_TRUE(Shaped(time, "99:99:99")) << time;
  EXPECT_TRUE(date == tailrun::DateText(before.year, before.month, before.day) ||
              date == tailrun::DateText(after.year, after.month, after.day));
}

TEST(BuiltinFormat, TickSeconds) {
  // The tick count is taken as a signed 32-bit number, so it turns negative after 2^31 ms, about
  // 24.8 days; the bounds need the same cast as the result.
  double before = static_cast<int32_t>(platform::SystemTickMilliseconds()) * 0.001;
  double t = CallNum(TickSeconds, {});
  double after = static_cast<int32_t>(platform::SystemTickMilliseconds()) * 0.001;
  // Half a millisecond of slack absorbs floating-point error yet stays below one tick.
  EXPECT_GE(t, before - 0.0005);
  EXPECT_LE(t, after + 0.0005);
  // Millisecond resolution.
  EXPECT_NEAR(t * 1000, std::round(t * 1000), 1e-6);
}

}  // namespace
}  // namespace tailrun::test
