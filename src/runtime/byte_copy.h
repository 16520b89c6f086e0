// Moving bytes, overlapping or not, as memmove does. The Windows build
// takes this for the C library's memcpy and memmove (src/platform/
// byte_copy_win32.cpp): the C library there moves the last bytes of every
// copy with string instructions, and texts of a few characters, the most
// common copies of a program, spent more time there than in the copy.
//
// Every size up to 32 bytes is moved by loading all of it before storing
// any of it, so overlap needs no care; longer moves go 16 bytes at a time in
// the direction that reads every source byte before it can be overwritten,
// with the far end's 16 bytes loaded first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tailrun {

#if defined(__SSE2__)

[[gnu::always_inline]] inline void MoveBytes(void* dst, const void* src, size_t n) {
  unsigned char* d = static_cast<unsigned char*>(dst);
  const unsigned char* s = static_cast<const unsigned char*>(src);
  if (n <= 16) {
    if (n >= 8) {
      const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
      const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d), a);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 8), b);
    } else if (n >= 4) {
      uint32_t a, b;
      __builtin_memcpy(&a, s, 4);
      __builtin_memcpy(&b, s + n - 4, 4);
      __builtin_memcpy(d, &a, 4);
      __builtin_memcpy(d + n - 4, &b, 4);
    } else if (n > 0) {
      const unsigned char a = s[0], b = s[n / 2], c = s[n - 1];
      d[0] = a;
      d[n / 2] = b;
      d[n - 1] = c;
    }
    return;
  }
  if (n <= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), b);
    return;
  }
  if (reinterpret_cast<uintptr_t>(d) - reinterpret_cast<uintptr_t>(s) >= n) {
    // Forward: the destination starts before the source or does not meet
    // it; a store never reaches a source byte not yet read, except the last
    // 16, read first.
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    size_t i = 0;
    for (; i + 64 <= n - 16; i += 64) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
      const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 32), c);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 48), e);
    }
    for (; i < n - 16; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), tail);
  } else {
    // Backward: the destination overlaps the source from above; the first
    // 16 bytes are read first.
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    size_t i = n;
    for (; i >= 16 + 64; i -= 64) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 16));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 32));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 48));
      const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 64));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i - 16), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i - 32), b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i - 48), c);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i - 64), e);
    }
    for (; i > 16; i -= 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), head);
  }
}

#else

inline void MoveBytes(void* dst, const void* src, size_t n) { std::memmove(dst, src, n); }

#endif

}  // namespace tailrun
