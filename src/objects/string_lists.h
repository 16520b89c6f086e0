// String lists (type 74), for families that take a string list operand.
#pragma once
#include <cstdint>

#include "toolkit/string_list.h"

namespace tailrun {

// The string list with that index; outside the list stops the program.
TStringList& StringListAt(int32_t index);

}  // namespace tailrun
