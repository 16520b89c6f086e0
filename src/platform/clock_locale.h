// The clock and the locale parts that the date, time and number-formatting
// built-ins read. One implementation for Windows (clock_locale_win32.cpp)
// and one for POSIX hosts (clock_locale_posix.cpp).
#pragma once
#include <cstdint>
#include <string>

namespace tailrun::platform {

struct LocalDateTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
};

// The current local date and time.
LocalDateTime LocalNow();

// The system's millisecond tick count: time since the system started,
// wrapping at 2^32.
uint32_t SystemTickMilliseconds();

// The user locale's number parts. The host build has a fixed layout: "," as
// thousands separator, "$" before the number, negative amounts in
// parentheses, two currency decimals.
struct LocaleNumberParts {
  char thousandsSeparator = ',';
  std::string currencySymbol = "$";
  int currencyFormat = 0;     // positive layout 0..3
  int negCurrencyFormat = 0;  // negative layout 0..15
  int currencyDecimals = 2;
};

// Read once, on first use.
const LocaleNumberParts& LocaleNumbers();

}  // namespace tailrun::platform
