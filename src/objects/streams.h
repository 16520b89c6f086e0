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

// A stream operand followed by a separator: the type byte, a kind byte that
// is not looked at, the 2-byte index. Null for a type that is not a stream
// (the operand is consumed all the same).
TStream* ReadStreamOperand();

}  // namespace tailrun
