// Font objects (type 34).
#pragma once
#include <cstdint>

namespace tailrun {

class TFont;

// The font object with that index; outside the list stops the program.
TFont& FontObjectAt(int32_t index);
// Reads an object operand that names a font object (null for another type).
TFont* ReadFontOperand();

}  // namespace tailrun
