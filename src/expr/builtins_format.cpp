// Date, time and number formatting built-ins: the plain number-to-text
// conversion, the five float formats, the format-string routine, the local
// date and time and the seconds counter.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "expr/conversions.h"
#include "expr/evaluator.h"
#include "expr/format_ops.h"
#include "platform/clock_locale.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

// Builds the text for formatted numbers, format strings, dates and times. The handlers read their
// operands from rt.code in order and push one result. FnFormat first scans the format for the kind
// each directive needs, stores the arguments in those kinds and hands both to FormatWithArgs,
// which passes float directives on to FloatToText. FloatToText has ToDecimal split the value into
// digits and an exponent, then lays these out with the separators and currency settings that
// CurrentNumberLocale collects.
#define BUILTIN(code, name, mnemonic, layout) void name(Eval&);
#include "expr/builtin_table.def"

namespace {

constexpr size_t kMaxFormatArgs = 50;
// Indexes, widths and precisions in a format string are capped here.
constexpr int kMaxFormatNumber = 1 << 20;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// For special values, digits holds the finished word instead of decimal digits, so only the sign
// is added.
std::string SpecialText(const DecimalDigits& d) { return (d.negative ? "-" : "") + d.digits; }

// The integer digits of fixed-point output, with a separator every three
// digits when `thousands` is not 0.
std::string IntegerDigits(const DecimalDigits& d, char thousands) {
  std::string whole;
  // The exponent counts the digits before the decimal point; zero or less means a value below 1.
  // Digits "12" with exponent 4 stand for 1200, so the missing places are filled with zeros.
  if (d.exponent <= 0) {
    whole = "0";
  } else {
    const size_t e = static_cast<size_t>(d.exponent);
    whole = d.digits.substr(0, std::min(e, d.digits.size()));
    if (whole.size() < e) whole.append(e - whole.size(), '0');
  }
  if (thousands == '\0' || whole.size() <= 3) return whole;
  std::string out;
  // The first group takes what is left over by threes: 1234567 gives 1, then 234 and 567. An exact
  // multiple takes a full group of three, so no separator comes first.
  size_t lead = whole.size() % 3;
  if (lead == 0) lead = 3;
  out.append(whole, 0, lead);
  for (size_t i = lead; i < whole.size(); i += 3) {
    out.push_back(thousands);
    out.append(whole, i, 3);
  }
  return out;
}

std::string FractionDigits(const DecimalDigits& d, int decimals, char sep) {
  if (decimals <= 0) return std::string();
  std::string out(1, sep);
  for (int i = 0; i < decimals; ++i) {
    // Positions outside the stored digits read as zero. For 0.05 the digits are "5" and the
    // exponent is -1: index -1 gives '0', index 0 gives '5', and the result is ".05".
    long idx = static_cast<long>(d.exponent) + i;
    out.push_back(idx >= 0 && idx < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(idx)] : '0');
  }
  return out;
}

// Expands a currency layout: '$' stands for the symbol, '1' for the amount.
std::string CurrencyLayout(const char* layout, const std::string& amount, const std::string& symbol) {
  std::string out;
  for (const char* p = layout; *p; ++p) {
    if (*p == '$') out += symbol;
    else if (*p == '1') out += amount;
    else out.push_back(*p);
  }
  return out;
}

// The amount reaches these layouts without a sign; the negative ones carry the minus or the
// parentheses themselves. The locale's format numbers index the tables, so their order must stay.
const char* const kPositiveCurrency[4] = {"$1", "1$", "$ 1", "1 $"};
const char* const kNegativeCurrency[16] = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

std::string ExponentText(const DecimalDigits& d, int precision, int expDigits, char sep) {
  std::string out;
  if (d.negative) out.push_back('-');
  std::string digits = d.digits;
  // One digit stands before the point, so the printed exponent is one less than d.exponent. Digits
  // "1234" with exponent 4, precision 6 and three exponent digits give 1.23400E+003. No digits at
  // all means zero, printed with exponent 0.
  int exp = digits.empty() ? 0 : d.exponent - 1;
  if (digits.empty()) digits = "0";
  if (static_cast<int>(digits.size()) < precision) digits.append(static_cast<size_t>(precision) - digits.size(), '0');
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back(sep);
    out.append(digits, 1, std::string::npos);
  }
  out.push_back('E');
  out.push_back(exp < 0 ? '-' : '+');
  std::string e = std::to_string(exp < 0 ? -exp : exp);
  if (static_cast<int>(e.size()) < expDigits) e.insert(0, static_cast<size_t>(expDigits) - e.size(), '0');
  out += e;
  return out;
}

[[noreturn]] void RaiseBadFormat(const std::string& format) {
  RaiseConvert("Format '" + format + "' invalid or incompatible with argument");
}

[[noreturn]] void RaiseMissingArgument(const std::string& format) {
  RaiseConvert("No argument for format '" + format + "'");
}

}  // namespace

NumberLocale CurrentNumberLocale() {
  const platform::LocaleNumberParts& p = platform::LocaleNumbers();
  NumberLocale loc;
  // The decimal separator comes from the runtime state; the other settings come from the platform
  // locale.
  loc.decimalSeparator = rt.decimalSeparator;
  loc.thousandsSeparator = p.thousandsSeparator;
  loc.currencySymbol = p.currencySymbol;
  loc.currencyFormat = p.currencyFormat;
  loc.negCurrencyFormat = p.negCurrencyFormat;
  loc.currencyDecimals = p.currencyDecimals;
  return loc;
}

bool FloatToText(std::string& out, long double x, int format, int precision, int digits,
                 const NumberLocale& loc) {
  // An unknown format returns false and leaves out untouched; FnFormatNumber turns that into a
  // conversion error.
  if (format < kFormatGeneral || format > kFormatCurrency) return false;
  precision = Clamp(precision, 2, kMaxPrecision);
  const char sep = loc.decimalSeparator;
  if (format == kFormatGeneral) {
    out = GeneralLayout(ToDecimal(x, precision, kAnyDecimals), precision, sep);
    return true;
  }
  if (format == kFormatExponent) {
    DecimalDigits d = ToDecimal(x, precision, kAnyDecimals);
    // In this format, digits is the minimum length of the exponent, not a count of decimals.
    out = d.special ? SpecialText(d) : ExponentText(d, precision, Clamp(digits, 0, 4), sep);
    return true;
  }
  const int decimals = Clamp(digits, 0, kMaxPrecision);
  DecimalDigits d = ToDecimal(x, precision, decimals);
  if (d.special) {
    out = SpecialText(d);
    return true;
  }
  // With precision 3, the value 12345 has exponent 5 and takes the general layout. This holds for
  // the number and currency formats too, which then show neither thousands separators nor a
  // currency symbol.
  if (d.exponent > precision) {  // too many integer digits for the precision
    out = GeneralLayout(d, precision, sep);
    return true;
  }
  const char thousands = format == kFormatFixed ? '\0' : loc.thousandsSeparator;
  std::string amount = IntegerDigits(d, thousands) + FractionDigits(d, decimals, sep);
  if (format != kFormatCurrency) {
    out = d.negative ? "-" + amount : amount;
    return true;
  }
  const char* layout = d.negative ? kNegativeCurrency[Clamp(loc.negCurrencyFormat, 0, 15)]
                                  : kPositiveCurrency[Clamp(loc.currencyFormat, 0, 3)];
  out = CurrencyLayout(layout, amount, loc.currencySymbol);
  return true;
}

// After a percent sign, characters are skipped up to the first known type letter, so "%-8.2f"
// yields one float kind. The kinds are needed before the arguments are stored, which is why this
// pass runs ahead of FormatWithArgs.
std::vector<FormatArg::Kind> ScanFormatKinds(const std::string& format) {
  std::vector<FormatArg::Kind> kinds;
  bool open = false;
  for (char c : format) {
    if (!open) {
      if (c == '%') {
        if (kinds.size() >= kMaxFormatArgs) break;
        open = true;
      }
      continue;
    }
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'g': case 'f': case 'e': case 'n': case 'm':
        kinds.push_back(FormatArg::kFloat);
        open = false;
        break;
      case 'd': case 'x':
        kinds.push_back(FormatArg::kInt);
        open = false;
        break;
      case 's':
        kinds.push_back(FormatArg::kText);
        open = false;
        break;
      default:
        break;
    }
  }
  return kinds;
}

std::string FormatWithArgs(const std::string& format, const std::vector<FormatArg>& args,
                           const NumberLocale& loc) {
  std::string out;
  const size_t n = format.size();
  size_t i = 0;
  size_t next = 0;  // the argument the next directive without an index takes

  // A number in a directive (index, width or precision): decimal digits.
  auto number = [&](int& v) -> bool {
    // Without a digit at the current place, neither i nor v changes, so the caller can go on to
    // try another part of the directive.
    if (i >= n || format[i] < '0' || format[i] > '9') return false;
    v = 0;
    // Capping after every digit keeps the next multiplication by ten well inside an int, however
    // long the number is.
    for (; i < n && format[i] >= '0' && format[i] <= '9'; ++i)
      v = std::min(v * 10 + (format[i] - '0'), kMaxFormatNumber);
    return true;
  };

  while (i < n) {
    char c = format[i++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i < n && format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    int width = 0, precision = -1, value = 0;
    bool left = false;
    bool haveWidth = number(value);
    // A leading number is an index only if a colon follows; otherwise it is the width. "%2:5d"
    // takes argument 2, counted from 0, with width 5, and the next directive without an index
    // continues at argument 3.
    if (haveWidth && i < n && format[i] == ':') {
      ++i;
      next = static_cast<size_t>(value);
      haveWidth = false;
    }
    if (haveWidth) {
      width = value;
    } else {
      if (i < n && format[i] == '-') {
        left = true;
        ++i;
      }
      if (number(value)) width = value;
    }
    if (i < n && format[i] == '.') {
      ++i;
      int p = 0;
      // A point without digits means precision 0, which differs from -1, the mark for no precision
      // given.
      precision = number(p) ? p : 0;
    }
    if (i >= n) RaiseBadFormat(format);
    const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i++])));

    // Also covers an explicit index, since that was put into next above.
    if (next >= args.size()) RaiseMissingArgument(format);
    const FormatArg& a = args[next++];
    std::string piece;
    switch (type) {
      case 'D':
      case 'X': {
        if (a.kind != FormatArg::kInt) RaiseBadFormat(format);
        if (type == 'D') {
          // Widened to 64 bits so that -2147483648 can be negated without overflow.
          int64_t v = a.i;
          piece = std::to_string(v < 0 ? -v : v);
        } else {
          static const char kHex[] = "0123456789ABCDEF";
          // Negative values print as their unsigned 32-bit pattern: -1 gives FFFFFFFF.
          uint32_t u = static_cast<uint32_t>(a.i);
          do {
            piece.insert(piece.begin(), kHex[u & 15]);
            u >>= 4;
          } while (u != 0);
        }
        if (precision > 0 && static_cast<size_t>(precision) > piece.size())
          piece.insert(0, static_cast<size_t>(precision) - piece.size(), '0');
        // The sign goes on after the zero padding, so -5 with precision 3 becomes -005.
        if (type == 'D' && a.i < 0) piece.insert(piece.begin(), '-');
        break;
      }
      case 'E': case 'F': case 'G': case 'N': case 'M': {
        if (a.kind != FormatArg::kFloat) RaiseBadFormat(format);
        // The F, N and M directives keep the full precision, and their precision field sets the
        // decimals; for E and G it sets the significant digits.
        int fmt = kFormatGeneral, prec = kMaxPrecision, digits = 0;
        switch (type) {
          case 'E': fmt = kFormatExponent; prec = precision < 0 ? 15 : precision; digits = 3; break;
          case 'F': fmt = kFormatFixed; digits = precision < 0 ? 2 : precision; break;
          case 'G': fmt = kFormatGeneral; prec = precision < 0 ? 15 : precision; digits = 3; break;
          case 'N': fmt = kFormatNumber; digits = precision < 0 ? 2 : precision; break;
          default: fmt = kFormatCurrency; digits = precision < 0 ? loc.currencyDecimals : precision; break;
        }
        FloatToText(piece, a.x, fmt, prec, digits, loc);
        break;
      }
      case 'S':
        if (a.kind != FormatArg::kText) RaiseBadFormat(format);
        piece = a.s;
        if (precision >= 0 && static_cast<size_t>(precision) < piece.size()) piece.resize(static_cast<size_t>(precision));
        break;
      default:
        RaiseBadFormat(format);
    }
    // The width only pads, never cuts: 42 in "%5d" gets three spaces in front, or behind with a
    // minus flag.
    if (piece.size() < static_cast<size_t>(width)) {
      size_t pad = static_cast<size_t>(width) - piece.size();
      if (left) piece.append(pad, ' ');
      else piece.insert(0, pad, ' ');
    }
    out += piece;
  }
  return out;
}

namespace {

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string DateText(int year, int month, int day) {
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + std::to_string(year);
}

std::string TimeText(int hour, int minute, int second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

// ---------------------------------------------------------------------------
// Handlers

void FnNumberToText(Eval& e) { e.PushStr(GeneralForm(EvalNumber(), 9)); }

void FnFormatNumber(Eval& e) {
  double x = EvalNumber();
  int32_t format = Trunc32(EvalNumber());
  int32_t precision = Trunc32(EvalNumber());
  int32_t digits = Trunc32(EvalNumber());
  std::string out;
  if (!FloatToText(out, x, format, precision, digits, CurrentNumberLocale()))
    RaiseConvert("'" + IntToText(format) + "' is not a valid number format");
  e.PushStr(std::move(out));
}

// E *(E): the format expression, then { marker, argument } until a marker 11.
// Each argument takes the kind of the directive at its place.
void FnFormat(Eval& e) {
  std::string format = EvalText();
  std::vector<FormatArg::Kind> kinds = ScanFormatKinds(format);
  std::vector<FormatArg> args;
  while (rt.code.U8() != kEndMark) {
    double n = 0;
    std::string s;
    uint8_t kind = EvalValue(n, s);
    // Surplus arguments are still evaluated, because that moves the code position on to the end
    // marker.
    if (args.size() >= kMaxFormatArgs) continue;
    FormatArg a;
    size_t idx = args.size();
    // An argument beyond the scanned directives keeps its own kind.
    a.kind = idx < kinds.size() ? kinds[idx] : (kind == 1 ? FormatArg::kText : FormatArg::kFloat);
    switch (a.kind) {
      case FormatArg::kFloat: a.x = n; break;
      case FormatArg::kInt: a.i = Trunc32(n); break;
      case FormatArg::kText: a.s = std::move(s); break;
    }
    args.push_back(std::move(a));
  }
  e.PushStr(FormatWithArgs(format, args, CurrentNumberLocale()));
}

void FnDateText(Eval& e) {
  // The clock is read once, so year, month and day belong to the same moment even around midnight.
  platform::LocalDateTime t = platform::LocalNow();
  e.PushStr(DateText(t.year, t.month, t.day));
}

void FnTimeText(Eval& e) {
  platform::LocalDateTime t = platform::LocalNow();
  e.PushStr(TimeText(t.hour, t.minute, t.second));
}

void FnTickSeconds(Eval& e) {
  // The count is taken as signed 32-bit, so 2147483648 milliseconds reads as -2147483.648 seconds.
  int32_t ticks = static_cast<int32_t>(platform::SystemTickMilliseconds());
  e.PushNum(static_cast<double>(static_cast<long double>(ticks) * 0.001L));
}

}  // namespace tailrun
