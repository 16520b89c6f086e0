// Edge counters of the instrumented runtime: the compiler calls
// __sanitizer_cov_trace_pc at every edge of the code built with
// -fsanitize-coverage=trace-pc, and the calling address picks the counter.
// Each call site has a counter of its own: at start the driver finds every
// call of the function in its code and numbers them, so that an address
// maps to its number with one look-up. This file itself is built without
// the instrumentation.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "driver.h"

extern "C" void __sanitizer_cov_trace_pc();

namespace tailrun::winfuzz {

uint8_t gCounters[kCounterCount];

namespace {
// The code section, and per byte of it the number of the call site whose
// return address it is (0: none; the driver reports no counter 0, nor
// sites beyond the last counter).
uintptr_t gCodeStart = 0;
uint32_t gCodeSize = 0;
uint16_t* gSiteOf = nullptr;
}  // namespace

size_t NumberCallSites() {
  auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr));
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if (std::memcmp(section->Name, ".text", 6) != 0) continue;
    const uint8_t* code = base + section->VirtualAddress;
    uint32_t size = section->Misc.VirtualSize;
    auto* sites = static_cast<uint16_t*>(VirtualAlloc(nullptr, size_t(size) * 2, MEM_COMMIT, PAGE_READWRITE));
    if (!sites) return 0;
    auto target = reinterpret_cast<uintptr_t>(&__sanitizer_cov_trace_pc);
    size_t count = 0;
    for (uint32_t at = 0; at + 5 <= size; ++at) {
      if (code[at] != 0xE8) continue;  // call rel32
      int32_t rel;
      std::memcpy(&rel, code + at + 1, 4);
      if (reinterpret_cast<uintptr_t>(code) + at + 5 + rel != target) continue;
      ++count;
      sites[at + 5] = static_cast<uint16_t>(count < kCounterCount ? count : 0);
    }
    gSiteOf = sites;
    gCodeStart = reinterpret_cast<uintptr_t>(code);
    gCodeSize = size;
    return count;
  }
  return 0;
}

}  // namespace tailrun::winfuzz

extern "C" void __sanitizer_cov_trace_pc() {
  using namespace tailrun::winfuzz;
  uintptr_t offset = reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - gCodeStart;
  if (offset >= gCodeSize) return;  // before the sites are numbered
  uint8_t& c = gCounters[gSiteOf[offset]];
  if (c != 255) ++c;
}
