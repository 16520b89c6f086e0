// Edge counters of the instrumented runtime: the compiler calls
// __sanitizer_cov_trace_pc at every edge of the code built with
// -fsanitize-coverage=trace-pc; the calling address, hashed, picks the
// counter. This file itself is built without the instrumentation.
#include <cstdint>

#include "driver.h"

namespace tailrun::winfuzz {
uint8_t gCounters[kCounterCount];
}  // namespace tailrun::winfuzz

extern "C" void __sanitizer_cov_trace_pc() {
  auto pc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
  uint8_t& c = tailrun::winfuzz::gCounters[(pc * 2654435761u) >> 16];
  if (c != 255) ++c;
}
