// The process entry: the runtime finds the program image at the tail of its
// own executable and runs it.
#include "platform/platform.h"
#include "runtime/startup.h"

namespace {
struct Run {
  int exitCode = 0;
};

void RunOwnImage(void* p) {
  static_cast<Run*>(p)->exitCode = tailrun::RunProgramFile(tailrun::platform::OwnExecutablePath());
}
}  // namespace

int main() {
  Run run;
  tailrun::platform::RunOnLargeStack(RunOwnImage, &run, size_t(256) << 20);
  return run.exitCode;
}
