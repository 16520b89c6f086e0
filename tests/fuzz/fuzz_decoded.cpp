// Differential fuzz target: every input image runs on the decoded form and
// on the byte path (differential.cpp), and the runs must agree.
#include <cstdint>

#include "differential.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tailrun::fuzz::CompareDecodedWithBytes(data, size);
  return 0;
}
