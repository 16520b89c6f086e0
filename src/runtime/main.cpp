// The process entry: the runtime finds the program image at the tail of its
// own executable and runs it.
#include "platform/platform.h"
#include "runtime/startup.h"

namespace {
// The interpreter's stack. Sanitizer builds keep it below the size up to
// which AddressSanitizer can clean a stack that an error unwinds.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackBytes = size_t(60) << 20;
#else
constexpr size_t kStackBytes = size_t(256) << 20;
#endif

struct Run {
  int exitCode = 0;
};

void RunOwnImage(void* p) {
  static_cast<Run*>(p)->exitCode = tailrun::RunProgramFile(tailrun::platform::OwnExecutablePath());
}
}  // namespace

int main() {
  Run run;
  tailrun::platform::RunOnLargeStack(RunOwnImage, &run, kStackBytes);
  return run.exitCode;
}
