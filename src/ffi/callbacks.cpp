// Callbacks from external code: the registry of callback subroutines, the
// seven entry points and the built-in that registers a subroutine and gives
// the entry point's address.
#include "ffi/callbacks.h"

#include <cmath>

#include "events/run_handler.h"
#include "exec/frames.h"
#include "expr/evaluator.h"
#include "ffi/native.h"
#include "runtime/reset_registry.h"
#include "runtime/state.h"

namespace tailrun::ffi {

CallbackRegistry gCallbacks;

namespace {
const StateReset kCallbacksReset(ResetStage::Registers, [] { gCallbacks.Reset(); });

int32_t gNesting = 0;

struct NestingLevel {
  NestingLevel() { ++gNesting; }
  ~NestingLevel() { --gNesting; }
};

// Function result register 0 as the entry point's 32-bit result: truncated
// toward zero; a value beyond 64 bits or not a number gives 0 (no error may
// reach the external caller).
int32_t ResultForCaller() {
  double v = rt.results.num[0];
  if (!(std::fabs(v) < 9.2e18)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}
}  // namespace

int32_t CallbackNesting() { return gNesting; }

int32_t RunCallbacks(int k, const int32_t* args) {
  NestingLevel level;
  const std::vector<int32_t>& list = gCallbacks.positions[k];
  // Subroutines registered while this call runs wait for the next one.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    const int32_t position = list[i];
    // An error ends the loop, reported as raised in "callback K"; the
    // interrupted program's position, frames and loops are back.
    const bool ended = RunDiscardingErrors(HandlerSource{"callback", 0, 0, k}, position, [&] {
      const int32_t f = rt.frames.depth;
      for (int a = 0; a < k; ++a) SetNumericSlot(f, a, static_cast<double>(args[a]));
      EnterBody(position, false);
    });
    if (!ended) break;
  }
  return ResultForCaller();
}

extern "C" {
int32_t TAILRUN_STDCALL CallbackEntry0() { return RunCallbacks(0, nullptr); }
int32_t TAILRUN_STDCALL CallbackEntry1(int32_t a1) {
  const int32_t a[] = {a1};
  return RunCallbacks(1, a);
}
int32_t TAILRUN_STDCALL CallbackEntry2(int32_t a1, int32_t a2) {
  const int32_t a[] = {a1, a2};
  return RunCallbacks(2, a);
}
int32_t TAILRUN_STDCALL CallbackEntry3(int32_t a1, int32_t a2, int32_t a3) {
  const int32_t a[] = {a1, a2, a3};
  return RunCallbacks(3, a);
}
int32_t TAILRUN_STDCALL CallbackEntry4(int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t a[] = {a1, a2, a3, a4};
  return RunCallbacks(4, a);
}
int32_t TAILRUN_STDCALL CallbackEntry5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  const int32_t a[] = {a1, a2, a3, a4, a5};
  return RunCallbacks(5, a);
}
int32_t TAILRUN_STDCALL CallbackEntry6(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6) {
  const int32_t a[] = {a1, a2, a3, a4, a5, a6};
  return RunCallbacks(6, a);
}
}

}  // namespace tailrun::ffi

namespace tailrun {

// FnCallbackAddress: position32 P and a byte k from the code stream.
// Registers P for k arguments and pushes that entry point's address; for k
// above 6 pushes 0 and registers nothing.
void FnCallbackAddress(Eval& e) {
  CodeStream& cs = rt.code;
  int32_t position = cs.I32();
  uint8_t k = cs.U8();
  if (k >= ffi::kCallbackEntries) {
    e.PushNum(0);
    return;
  }
  int32_t address = ffi::CallbackEntryAddress(k);
  std::vector<int32_t>& list = ffi::gCallbacks.positions[k];
  if (list.size() >= kMaxListEntries) RaiseOutOfMemory("more callback registrations than a list holds");
  list.push_back(position);
  e.PushNum(address);
}

}  // namespace tailrun
