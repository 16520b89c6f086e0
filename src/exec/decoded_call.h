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
  if (fr.depth >= fr.room) MakeFrameRoom(fr.depth);
  cs.Seek(address + 4);
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  RunDecodedBody(first);
  cs.pos = ret;
}

// The same for a call whose n numeric arguments were evaluated into args,
// the current position being `ret`, the one after the argument list: the
// values go into frame FrameDepth (every value first, then the slots, as the
// byte path stores them) and the body is entered. FrameDepth is not
// negative (the caller checked it before the arguments, as the byte path
// does). Frames::room spares the buffers' size checks while the frames fit.
// EntryInImage: address + 4 was found inside the image when the call was
// decoded (the image does not change under a decoded form), so the seek
// needs no check.
template <bool EntryInImage = false>
inline void CallDecodedBody(const double* args, int n, uint32_t ret, int64_t address, void*& first) {
  CodeStream& cs = rt.code;
  Frames& fr = rt.frames;
  const int32_t f = fr.depth;
  // Frame f takes the values, frame f + 1 the arguments of calls made in
  // the body; the return stack takes entry f.
  if (f + 1 >= fr.room) MakeFrameRoom(f + 1);
  double* slots = fr.numericArgs.data() + static_cast<size_t>(f) * kSlotsPerFrame;
  // One or two values (the common calls) are stored as such: a copy loop
  // becomes a block move whose start-up costs more than the call's stores.
  if (n == 1) {
    slots[0] = args[0];
  } else if (n == 2) {
    slots[0] = args[0];
    slots[1] = args[1];
  } else {
    for (int k = 0; k < n; ++k) slots[k] = args[k];
  }
  fr.returnStack[f] = static_cast<int32_t>(ret);
  fr.depth = f + 1;
  if constexpr (EntryInImage) cs.pos = static_cast<uint32_t>(address + 4);
  else cs.Seek(address + 4);
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  RunDecodedBody(first);
  cs.pos = ret;
}

}  // namespace tailrun
