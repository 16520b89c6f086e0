// The comparison of the decoded form with the byte path: an image runs once
// on each, and both runs must give the same output, the same error report
// (error and code position) or exit, and the same final storage. A
// difference aborts with both sides shown. Some images run with the
// statement profile on (both runs alike).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tailrun::fuzz {

void CompareDecodedWithBytes(const uint8_t* image, size_t size);

}  // namespace tailrun::fuzz
