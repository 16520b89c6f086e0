// Entering a program body on the decoded form from a decoded call: inline in
// the call's loop, as the hot path of every program function call.
#pragma once
#include <cstdint>

#include "exec/decoded_exec.h"
#include "exec/frames.h"
#include "platform/platform.h"
#include "runtime/errors.h"
#include "runtime/state.h"

namespace tailrun {

// Enters the body at code address `address` as EnterBody does (the return
// position, the frame depth, the argument buffers grown, the checked seek,
// the native-stack check of a nested statement loop, the position restored)
// and runs it on the decoded form. `first` keeps the body's first statement
// record from one call to the next.
inline void EnterDecodedBody(int64_t address, void*& first) {
  CodeStream& cs = rt.code;
  Frames& fr = rt.frames;
  const uint32_t ret = PushReturnPosition();
  const size_t need = static_cast<size_t>(fr.depth) * kSlotsPerFrame;
  if (fr.numericArgs.size() - kSlotsPerFrame < need || fr.stringArgs.size() - kSlotsPerFrame < need)
    GrowFrames(fr.depth);
  cs.Seek(address + 4);
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  RunDecodedBody(first);
  cs.pos = ret;
}

}  // namespace tailrun
