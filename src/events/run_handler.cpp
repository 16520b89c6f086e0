#include "events/run_handler.h"

#include <new>

#include "exec/activation_guard.h"
#include "exec/frames.h"
#include "runtime/errors.h"
#include "runtime/trace.h"

namespace tailrun {

namespace {
std::string gTracedEvent = "event";
}

void SetTracedEvent(std::string name) { gTracedEvent = std::move(name); }

// The guard puts the code position, FrameDepth, the statement start and the
// return-stack entry back when the handler ends, and the loop and jump
// stacks too when an error abandons it.
void RunHandler(int32_t position) {
  TraceEvent(gTracedEvent, static_cast<uint32_t>(position));
  ActivationGuard guard;
  EnterBody(position, true);
}

bool RunHandlerCatching(int32_t position) {
  TraceEvent(gTracedEvent, static_cast<uint32_t>(position));
  try {
    ActivationGuard guard;
    EnterBody(position, true);
  } catch (const RuntimeError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace tailrun
