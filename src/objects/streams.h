// File streams (type 46) and memory streams (type 47), for families that
// take a stream operand.
#pragma once
#include <cstdint>

#include "toolkit/streams.h"

namespace tailrun {

// The stream of a stream object: for type 46 the open FileStreamTable entry
// (an entry that is not open stops the program), for type 47 the memory
// stream with that index.
TStream& StreamAt(uint8_t type, int32_t index);

}  // namespace tailrun
