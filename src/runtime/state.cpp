#include "runtime/state.h"

#include "platform/platform.h"
#include "runtime/reset_registry.h"

namespace tailrun {

Runtime rt;

void InitRuntime() {
  // The subsystems first: some of what they put away is known from the
  // record as the last run left it (an open printer job).
  ResetRegisteredState();
  // The count of images goes on, so that nothing decoded from an earlier
  // image is ever taken for the next one.
  const uint32_t images = rt.code.generation;
  rt = Runtime{};
  rt.code.generation = images;
  rt.isConsole = platform::IsConsoleProcess();
}

void ShutdownRuntime() {
  ReleaseRegisteredState();
  rt.code.Clear();
  rt.storage.Reset();
  rt.records.Reset();
  Frames& fr = rt.frames;
  std::vector<double>().swap(fr.numericArgs);
  std::vector<std::string>().swap(fr.stringArgs);
  std::vector<RefSlot>().swap(fr.refArgs);
  std::vector<int32_t>().swap(fr.returnStack);
  fr.room = 0;
  std::vector<ForRecord>().swap(rt.forStack);
}

}  // namespace tailrun
