// Reads of program-given addresses. Nothing here dereferences such an
// address: every byte comes through the platform's guarded read, so a bad
// address ends the statement with the access-violation error and never
// faults the runtime.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "expr/builtins_support.h"
#include "platform/services.h"
#include "runtime/errors.h"
#include "runtime/storage.h"

namespace tailrun {

namespace {

uintptr_t ToAddress(double r) {
  if (!(r > -9223372036854775808.0 && r < 9223372036854775808.0)) RaiseInvalidOp();
  return static_cast<uintptr_t>(static_cast<int64_t>(r));
}

[[noreturn]] void RaiseAccessViolation(uintptr_t address) {
  char text[80];
  std::snprintf(text, sizeof text, "Access violation: read of address %0*llX", static_cast<int>(sizeof(void*) * 2),
                static_cast<unsigned long long>(address));
  RaiseError(ErrorKind::AccessViolation, text);
}

constexpr size_t kChunk = 4096;

// The bytes from address up to the next chunk boundary, so that a text
// that ends just before an unreadable page is still read.
size_t ChunkAt(uintptr_t address, size_t limit) {
  size_t room = kChunk - (address % kChunk);
  return room < limit ? room : limit;
}

}  // namespace

uintptr_t AddressOf(double n) { return ToAddress(std::nearbyint(n)); }
uintptr_t AddressOfTrunc(double n) { return ToAddress(std::trunc(n)); }

void ReadTextAt(uintptr_t address, std::string& out) {
  out.clear();
  unsigned char buf[kChunk];
  for (;;) {
    size_t n = ChunkAt(address, kChunk);
    if (!platform::ReadMemory(address, buf, n)) {
      // Part of the chunk may still be readable: go byte by byte up to the
      // first byte that is not.
      for (size_t i = 0; i < n; ++i) {
        unsigned char c;
        if (!platform::ReadMemory(address + i, &c, 1)) RaiseAccessViolation(address + i);
        if (c == 0) return;
        out.push_back(static_cast<char>(c));
      }
      address += n;
      continue;
    }
    const void* end = std::memchr(buf, 0, n);
    if (end) {
      out.append(reinterpret_cast<const char*>(buf), static_cast<const unsigned char*>(end) - buf);
      return;
    }
    if (out.size() + n > kMaxTextBytes) RaiseTextTooLong("text at an address");
    out.append(reinterpret_cast<const char*>(buf), n);
    address += n;
  }
}

bool MemoryEqual(uintptr_t a, uintptr_t b, int32_t n) {
  unsigned char x[kChunk], y[kChunk];
  size_t left = n > 0 ? static_cast<size_t>(n) : 0;
  while (left > 0) {
    size_t step = ChunkAt(a, left);
    size_t stepB = ChunkAt(b, step);
    if (!platform::ReadMemory(a, x, stepB)) RaiseAccessViolation(a);
    if (!platform::ReadMemory(b, y, stepB)) RaiseAccessViolation(b);
    if (std::memcmp(x, y, stepB) != 0) return false;
    a += stepB;
    b += stepB;
    left -= stepB;
  }
  return true;
}

}  // namespace tailrun
