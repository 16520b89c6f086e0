// The object registries are not part of this build yet: every object
// statement and object read stops the program with a clear runtime error
// naming the object type.
#include "objects/object_model.h"

#include <string>

#include "runtime/errors.h"

namespace tailrun {

namespace {
[[noreturn]] void NoObjects(uint8_t type) {
  RaiseUnsupported("objects of type " + std::to_string(type) + " are not available in this build");
}
}  // namespace

void PropertyWriter(uint8_t type, int32_t, uint8_t) { NoObjects(type); }
void PropertyReader(uint8_t type, int32_t, uint8_t, Eval&) { NoObjects(type); }
int32_t ObjectArrayIndex(uint8_t type, int16_t) { NoObjects(type); }
void DeclareObject(uint8_t type, int16_t, bool, const DimensionList*) { NoObjects(type); }

}  // namespace tailrun
