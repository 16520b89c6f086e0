// The C library's memcpy and memmove for the whole Windows executable (the
// runtime, its C++ library and the toolkit): the definitions here take the
// place of the imported ones (see runtime/byte_copy.h for why).
#include <cstddef>

#include "runtime/byte_copy.h"

extern "C" {

void* memmove(void* dst, const void* src, size_t n) {
  tailrun::MoveBytes(dst, src, n);
  return dst;
}

void* memcpy(void* __restrict__ dst, const void* __restrict__ src, size_t n) {
  tailrun::MoveBytes(dst, src, n);
  return dst;
}

}  // extern "C"
