// Call frames: argument lists, entering a body, variable-argument lists.
#pragma once
#include <cstdint>

#include "runtime/state.h"

namespace tailrun {

[[noreturn]] void RaiseUnbalancedFrames();

// Reads n arguments from the code stream into frame FrameDepth.
void ReadArguments(int n);

// Reads a variable-argument list { marker, E } ended by marker 11 into
// ParamNumbers and ParamStrings.
void ReadVariadicList();

// Enters the body at code address a: stores the return position, raises
// FrameDepth (growing the argument buffers when grow is set), runs the body
// and restores the position.
void EnterBody(int64_t address, bool grow);

// Recounts Frames::room after a buffer or the return stack changed size.
void RecountFrameRoom();

// The first half of entering a body: the return position (the current one)
// kept in the return stack and FrameDepth raised. Returns that position.
inline uint32_t PushReturnPosition() {
  Frames& fr = rt.frames;
  const uint32_t ret = rt.code.pos;
  if (fr.depth < 0) RaiseUnbalancedFrames();
  if (static_cast<size_t>(fr.depth) >= fr.returnStack.size()) {
    fr.returnStack.resize(fr.depth + 16);
    RecountFrameRoom();
  }
  fr.returnStack[fr.depth] = static_cast<int32_t>(ret);
  ++fr.depth;
  return ret;
}

// Makes room in the argument buffers for frame index f.
void GrowFrames(int32_t f);
// Makes room in the argument buffers and the return stack for frame index f
// (Frames::room above f afterwards).
void MakeFrameRoom(int32_t f);

// Slot access of frame f; reads outside the buffers give zero or empty.
inline size_t SlotIndex(int32_t f, int slot) { return static_cast<size_t>(f) * kSlotsPerFrame + slot; }
double NumericSlot(int32_t f, int slot);
const std::string& StringSlot(int32_t f, int slot);
RefSlot RefSlotOf(int32_t f, int slot);
void SetNumericSlot(int32_t f, int slot, double v);
std::string& StringSlotForWrite(int32_t f, int slot);
void SetRefSlot(int32_t f, int slot, RefSlot r);

// Leaving a body: end_sub lowers FrameDepth; exit_sub also goes back to the
// return position of the frame it leaves. The statement handlers and the
// decoded statement loop both leave through these.
inline void EndSubFrame() { --rt.frames.depth; }
inline void ExitSubFrame() {
  Frames& fr = rt.frames;
  --fr.depth;
  if (fr.depth >= 0 && static_cast<size_t>(fr.depth) < fr.returnStack.size())
    rt.code.Seek(fr.returnStack[fr.depth]);
}

// The frame of the running body; raises when no body is running.
int32_t CurrentFrame();
[[noreturn]] void RaiseNoFrame();
// Checks a parameter slot number read from the stream.
void CheckSlot(int slot);

}  // namespace tailrun
