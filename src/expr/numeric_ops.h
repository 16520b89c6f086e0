// The numeric built-ins' arithmetic, apart from reading their arguments.
// Internal to src/expr.
#pragma once
#include <cstdint>

namespace tailrun {

// Smallest integer not below x / largest not above x, from Trunc(x); the
// step past the 32-bit range wraps as a 32-bit integer.
int32_t Ceil32(long double x);
int32_t Floor32(long double x);

// One step of the random generator: seed := seed x 134775813 + 1 (mod 2^32).
uint32_t NextRandomSeed(uint32_t seed);
// The upper 32 bits of seed x range, both unsigned, taken as a signed 32-bit
// integer: in [0, range) for a positive range.
int32_t RandomBelow(uint32_t seed, int32_t range);

// Round(r) + Round(g) x 256 + Round(b) x 65536, combined with bitwise or.
int32_t RgbValue(int32_t r, int32_t g, int32_t b);

}  // namespace tailrun
