// Searching a text for another: std::string::find's results, without the C
// library's memchr and memcmp, which the Windows build takes from msvcrt
// (under Wine a byte-by-byte loop with a call per candidate). Internal to
// src/expr.
#pragma once
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tailrun {

inline bool SameBytes(const char* a, const char* b, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// The first position at or after `from` where `needle` occurs in `hay`, or
// npos; an empty needle is found at `from` when from <= hay.size().
inline size_t FindBytes(std::string_view hay, std::string_view needle, size_t from = 0) {
  const size_t hs = hay.size(), ns = needle.size();
  if (ns == 0) return from <= hs ? from : std::string_view::npos;
  if (from >= hs || hs - from < ns) return std::string_view::npos;
  const char* p = hay.data();
  const char* rest = needle.data() + 1;
  const char first = needle[0];
  const size_t starts = hs - ns + 1;  // the possible starts are 0 .. starts - 1
  size_t i = from;
#if defined(__SSE2__)
  // Sixteen starts at a time: the bytes equal to the needle's first.
  const __m128i f = _mm_set1_epi8(first);
  for (; starts - i >= 16; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    for (unsigned mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, f)); mask; mask &= mask - 1) {
      const size_t at = i + __builtin_ctz(mask);
      if (SameBytes(p + at + 1, rest, ns - 1)) return at;
    }
  }
#endif
  for (; i < starts; ++i)
    if (p[i] == first && SameBytes(p + i + 1, rest, ns - 1)) return i;
  return std::string_view::npos;
}

}  // namespace tailrun
