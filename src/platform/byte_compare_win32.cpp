// The C library's memcmp for the whole Windows executable (the runtime, its
// C++ library and the toolkit): the definition here takes the place of the
// imported one (see runtime/byte_compare.h for why).
#include <cstddef>

#include "runtime/byte_compare.h"

extern "C" int memcmp(const void* a, const void* b, size_t n) { return tailrun::CompareBytes(a, b, n); }
