#include "events/run_handler.h"

#include <new>

#include "events/activation_guard.h"
#include "exec/frames.h"
#include "runtime/errors.h"

namespace tailrun {

void RunHandler(int32_t position) {
  ActivationGuard guard;
  try {
    EnterBody(position, true);
  } catch (...) {
    guard.Restore();
    throw;
  }
  guard.RestoreStatement();
}

bool RunHandlerCatching(int32_t position) {
  ActivationGuard guard;
  try {
    EnterBody(position, true);
  } catch (const RuntimeError&) {
    guard.Restore();
    return false;
  } catch (const std::bad_alloc&) {
    guard.Restore();
    return false;
  }
  guard.RestoreStatement();
  return true;
}

}  // namespace tailrun
