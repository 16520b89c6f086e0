// Entering a program body on the decoded form from a decoded call: inline in
// the call's loop, as the hot path of every program function call.
#pragma once
#include <cstdint>

#include "exec/decoded_exec.h"
#include "expr/decoded_expr.h"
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
  if (fr.depth >= fr.room) MakeFrameRoom(fr.depth);
  cs.Seek(address + 4);
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  RunDecodedBody(first);
  cs.pos = ret;
}

// The node of a program function call with decoded arguments and a numeric
// result in a caller's tree (result type a, b arguments, the body at off[0],
// the position after the argument list in off[1], the body's first record
// kept in `body`). The arguments are evaluated as the byte path reads them,
// every value first, then the frame slots; where the body's entry lies in
// the image (entryInImage) its statement loop runs inside the node.
NodeFn BodyCallNodeFn(bool entryInImage, int arguments);

}  // namespace tailrun
