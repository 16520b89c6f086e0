// The embedded resources of the image.
#pragma once
#include <cstdint>
#include <vector>

namespace tailrun {

// A copy of the resource whose length field stands at position: the uint32
// length, then that many bytes. The code position is left as it was.
std::vector<uint8_t> CopyResourceAt(int64_t position);

// The position of resource number k (its ResourceTable entry).
uint32_t ResourcePosition(int number);

}  // namespace tailrun
