// Clock and locale parts on POSIX hosts.
#include <ctime>

#include "platform/clock_locale.h"

namespace tailrun::platform {

#ifndef TAILRUN_FUZZING
// (Fuzzing builds take the sandbox's clock, which repeats exactly.)
LocalDateTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  return t;
}

uint32_t SystemTickMilliseconds() {
  timespec ts{};
#ifdef CLOCK_BOOTTIME
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
#endif
    clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}
#endif

const LocaleNumberParts& LocaleNumbers() {
  static const LocaleNumberParts parts;
  return parts;
}

}  // namespace tailrun::platform
