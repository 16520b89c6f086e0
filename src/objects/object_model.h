// The entry points of the object model that statements and expressions call.
#pragma once
#include <cstdint>

namespace tailrun {

class Eval;
struct DimensionList;

// Sets a property or runs a method: reads the selector's own operands.
void PropertyWriter(uint8_t type, int32_t index, uint8_t selector);
// Pushes one value of a property onto the evaluation's stacks.
void PropertyReader(uint8_t type, int32_t index, uint8_t selector, Eval& e);
// Reads the subscripts of an object array element and gives its index.
int32_t ObjectArrayIndex(uint8_t type, int16_t array);
// Declares an object or object array (the operands after the type byte).
// dims is the dimension list of an object array, null for a single object.
void DeclareObject(uint8_t type, int16_t number, bool keep, const DimensionList* dims);

}  // namespace tailrun
