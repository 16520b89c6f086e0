// Statements whose subsystems (libraries) are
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

bool kw_library_proc() { return Unavailable("library calls are"); }
bool kw_library_call() { return Unavailable("library calls are"); }

}  // namespace tailrun
