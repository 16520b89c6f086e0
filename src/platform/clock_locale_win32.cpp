// Clock and locale parts on Windows: the local time, the tick count and the
// user locale's thousands separator and currency layout.
#include <windows.h>

#include <cstdlib>

#include "platform/clock_locale.h"

namespace tailrun::platform {

LocalDateTime LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  LocalDateTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.day = st.wDay;
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
  return t;
}

uint32_t SystemTickMilliseconds() { return GetTickCount(); }

namespace {

// The locale item as text; false when the locale has none.
bool LocaleText(LCTYPE item, std::string& out) {
  char buf[64];
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buf, sizeof buf);
  if (n <= 0) return false;
  out.assign(buf, static_cast<size_t>(n - 1));  // n counts the terminating zero
  return true;
}

void LocaleInt(LCTYPE item, int lo, int hi, int& out) {
  std::string s;
  if (!LocaleText(item, s) || s.empty()) return;
  int v = std::atoi(s.c_str());
  if (v >= lo && v <= hi) out = v;
}

LocaleNumberParts ReadLocale() {
  LocaleNumberParts p;
  std::string s;
  if (LocaleText(LOCALE_STHOUSAND, s)) p.thousandsSeparator = s.empty() ? '\0' : s[0];
  if (LocaleText(LOCALE_SCURRENCY, s)) p.currencySymbol = s;
  LocaleInt(LOCALE_ICURRENCY, 0, 3, p.currencyFormat);
  LocaleInt(LOCALE_INEGCURR, 0, 15, p.negCurrencyFormat);
  LocaleInt(LOCALE_ICURRDIGITS, 0, 9, p.currencyDecimals);
  return p;
}

}  // namespace

const LocaleNumberParts& LocaleNumbers() {
  static const LocaleNumberParts parts = ReadLocale();
  return parts;
}

}  // namespace tailrun::platform
