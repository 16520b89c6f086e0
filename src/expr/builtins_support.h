// Helpers that several built-in families share: memory addresses handed to
// and taken from programs, read through the platform's guarded read.
// Internal to src/expr.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

// A pointer as the number a program sees.
inline double AddressNumber(const void* p) { return static_cast<double>(reinterpret_cast<uintptr_t>(p)); }

// A program's number as an address: rounded (AddressOf) or truncated
// (AddressOfTrunc) to an integer; beyond 64 bits the invalid-operation
// error. On a 32-bit platform the low 32 bits, so that a negative 32-bit
// integer and its unsigned value name the same address.
uintptr_t AddressOf(double n);
uintptr_t AddressOfTrunc(double n);

// The zero-terminated text at an address. An address that cannot be read
// is the access-violation error.
void ReadTextAt(uintptr_t address, std::string& out);

// Whether the n bytes at a and b are equal (true for n <= 0).
bool MemoryEqual(uintptr_t a, uintptr_t b, int32_t n);

}  // namespace tailrun
