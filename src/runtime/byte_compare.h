// Comparing bytes, as memcmp does: the sign of the first pair that differs,
// taken as unsigned bytes. The Windows build takes this for the C library's
// memcmp (src/platform/byte_compare_win32.cpp): the C library there
// compares one byte at a time, and every comparison of two texts (a sort,
// a search, an equality test) goes through it.
//
// Sixteen bytes at a time are compared at once; a length that is not a
// whole number of them ends with the last sixteen, which overlap bytes
// already found equal. Shorter lengths compare two overlapping words, the
// first and the last, as big-endian numbers. No byte outside either range
// is read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tailrun {

#if defined(__SSE2__)

namespace byte_compare {

// The first pair of 16 that differs, or -1 when all are equal.
[[gnu::always_inline]] inline int FirstDifference16(const unsigned char* a, const unsigned char* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
  return same == 0xFFFF ? -1 : __builtin_ctz(~same);
}

template <typename Word>
[[gnu::always_inline]] inline Word BigEndianAt(const unsigned char* p) {
  Word w;
  __builtin_memcpy(&w, p, sizeof w);
  if constexpr (sizeof(Word) == 8) return __builtin_bswap64(w);
  else return __builtin_bswap32(w);
}

// Lengths from sizeof(Word) to twice that: the first and the last word.
template <typename Word>
[[gnu::always_inline]] inline int CompareTwoWords(const unsigned char* a, const unsigned char* b, size_t n) {
  Word x = BigEndianAt<Word>(a), y = BigEndianAt<Word>(b);
  if (x == y) {
    x = BigEndianAt<Word>(a + n - sizeof(Word));
    y = BigEndianAt<Word>(b + n - sizeof(Word));
    if (x == y) return 0;
  }
  return x < y ? -1 : 1;
}

}  // namespace byte_compare

[[gnu::always_inline]] inline int CompareBytes(const void* left, const void* right, size_t n) {
  const unsigned char* a = static_cast<const unsigned char*>(left);
  const unsigned char* b = static_cast<const unsigned char*>(right);
  if (n >= 16) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
      if (int k = byte_compare::FirstDifference16(a + i, b + i); k >= 0) return int{a[i + k]} - int{b[i + k]};
    if (i == n) return 0;
    i = n - 16;
    if (int k = byte_compare::FirstDifference16(a + i, b + i); k >= 0) return int{a[i + k]} - int{b[i + k]};
    return 0;
  }
  if (n >= 8) return byte_compare::CompareTwoWords<uint64_t>(a, b, n);
  if (n >= 4) return byte_compare::CompareTwoWords<uint32_t>(a, b, n);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return int{a[i]} - int{b[i]};
  return 0;
}

#else

inline int CompareBytes(const void* left, const void* right, size_t n) { return std::memcmp(left, right, n); }

#endif

}  // namespace tailrun
