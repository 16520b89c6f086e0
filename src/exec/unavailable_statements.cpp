// Statements whose subsystems (objects) are
// not part of this build: each stops the program with a runtime error
// naming what is missing.
#include <string>

#include "exec/executor.h"
#include "runtime/errors.h"

namespace tailrun {

namespace {
[[noreturn]] bool Unavailable(const char* what) {
  RaiseUnsupported(std::string(what) + " not available in this build");
}
}  // namespace

bool op_object() { return Unavailable("objects are"); }
bool op_object_element() { return Unavailable("objects are"); }

}  // namespace tailrun
