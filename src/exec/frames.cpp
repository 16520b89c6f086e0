/*
 * Keeps the arguments of nested calls in flat buffers, kSlotsPerFrame slots to a frame, and runs
 * bodies on them. ReadArguments fills frame rt.frames.depth, which is not entered yet; EnterBody
 * then raises the depth, so the body finds its arguments at depth - 1 through CurrentFrame. Reads
 * beyond a buffer give zero or empty, while writes enlarge it. A size change must be followed by
 * RecountFrameRoom, or Frames::room goes stale.
 */
#include "exec/frames.h"

#include <algorithm>
#include <climits>

#include "exec/executor.h"
#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "platform/platform.h"
#include "runtime/numeric.h"

namespace tailrun {

namespace {
const std::string kEmpty;

// Staging rows for the texts of argument lists being read. A nested call
// inside an argument reads its own list on the next row, so the outer
// list's pending values are never overwritten before they are stored.
struct ArgumentStaging {
  std::vector<std::unique_ptr<std::string[]>> rows;
  int level = 0;
};
ArgumentStaging gStaging;

// Claims one staging row for its lifetime. Each row is its own heap array, so `row` stays valid
// when a nested call makes `rows` reallocate.
struct StagingLevel {
  std::string* row;
  StagingLevel() {
    if (static_cast<size_t>(gStaging.level) == gStaging.rows.size())
      gStaging.rows.push_back(std::make_unique<std::string[]>(kSlotsPerFrame));
    row = gStaging.rows[gStaging.level++].get();
  }
  ~StagingLevel() { --gStaging.level; }
};
}  // namespace

void RaiseUnbalancedFrames() { RaiseDamaged("a body ended more often than it was entered (frame depth below 0)"); }

void RaiseNoFrame() { RaiseDamaged("parameter used outside any call frame"); }

int32_t CurrentFrame() {
  int32_t f = rt.frames.depth - 1;
  if (f < 0) RaiseNoFrame();
  return f;
}

void CheckSlot(int slot) {
  if (slot >= kSlotsPerFrame) RaiseDamaged("parameter slot " + std::to_string(slot) + " outside the frame");
}

double NumericSlot(int32_t f, int slot) {
  size_t i = SlotIndex(f, slot);
  return i < rt.frames.numericArgs.size() ? rt.frames.numericArgs[i] : 0.0;
}

// The reference points into the buffer or to kEmpty; do not hold it across anything that can grow
// stringArgs.
const std::string& StringSlot(int32_t f, int slot) {
  size_t i = SlotIndex(f, slot);
  return i < rt.frames.stringArgs.size() ? rt.frames.stringArgs[i] : kEmpty;
}

RefSlot RefSlotOf(int32_t f, int slot) {
  size_t i = SlotIndex(f, slot);
  return i < rt.frames.refArgs.size() ? rt.frames.refArgs[i] : RefSlot{};
}

template <typename T>
static T& SlotForWrite(std::vector<T>& v, size_t i) {
  if (i >= v.size()) {
    if (i >= kMaxListEntries) RaiseOutOfMemory("argument buffer would exceed its limit");
    v.resize(i + 1);
    RecountFrameRoom();
  }
  return v[i];
}

void SetNumericSlot(int32_t f, int slot, double v) { SlotForWrite(rt.frames.numericArgs, SlotIndex(f, slot)) = v; }
std::string& StringSlotForWrite(int32_t f, int slot) { return SlotForWrite(rt.frames.stringArgs, SlotIndex(f, slot)); }
void SetRefSlot(int32_t f, int slot, RefSlot r) { SlotForWrite(rt.frames.refArgs, SlotIndex(f, slot)) = r; }

// Frame f ends at slot (f + 1) * kSlotsPerFrame, so with 11 slots and f = 2 the buffers grow until
// they hold at least 33.
void GrowFrames(int32_t f) {
  Frames& fr = rt.frames;
  const size_t need = static_cast<size_t>(f) * kSlotsPerFrame;
  while (fr.numericArgs.size() - kSlotsPerFrame < need) {
    fr.numericArgs.resize(fr.numericArgs.size() + kGrowSlots, 0.0);
    fr.refArgs.resize(fr.refArgs.size() + kGrowSlots);
  }
  while (fr.stringArgs.size() - kSlotsPerFrame < need) fr.stringArgs.resize(fr.stringArgs.size() + kGrowSlots);
  RecountFrameRoom();
}

void MakeFrameRoom(int32_t f) {
  Frames& fr = rt.frames;
  GrowFrames(f);
  if (fr.returnStack.size() <= static_cast<size_t>(f)) fr.returnStack.resize(static_cast<size_t>(f) + 16);
  RecountFrameRoom();
}

// Room is the number of whole frames that all three buffers and the return stack can hold: 115,
// 121 and 110 slots with 16 return entries give 10.
void RecountFrameRoom() {
  Frames& fr = rt.frames;
  size_t r = std::min({fr.numericArgs.size(), fr.stringArgs.size(), fr.refArgs.size()}) / kSlotsPerFrame;
  r = std::min(r, fr.returnStack.size());
  fr.room = static_cast<int32_t>(std::min<size_t>(r, INT32_MAX));
}

// Works in two passes: everything is evaluated first and stored afterwards. A call nested in an
// argument fills the same frame d, so values stored early would be overwritten.
void ReadArguments(int n) {
  if (n > kSlotsPerFrame) RaiseDamaged("call with " + std::to_string(n) + " arguments (a frame has 11 slots)");
  CodeStream& cs = rt.code;
  const int32_t d = rt.frames.depth;
  if (d < 0) RaiseUnbalancedFrames();
  StagingLevel staging;
  double nums[kSlotsPerFrame];
  RefSlot refs[kSlotsPerFrame];
  uint8_t what[kSlotsPerFrame];  // 0 number, 1 text, 2 reference
  for (int k = 0; k < n; ++k) {
    uint8_t kind = cs.U8();
    if (kind == 9 || kind >= 13) {
      int32_t index = cs.I16();
      // Index -1 passes on a reference the running body received itself: the index comes from its
      // slot, the kind from the stream.
      if (index == -1) {
        uint8_t slot = cs.U8();
        CheckSlot(slot);
        index = RefSlotOf(CurrentFrame(), slot).index;
      } else if (kind == 9 || kind >= 30) {
        // The marker byte is consumed whatever its value; 29 or 3 means an element, whose index is
        // fixed here, before the body runs.
        uint8_t marker = cs.U8();
        if (marker == 29 || marker == 3) {
          if (kind == 9) {
            double subs[kMaxDims];
            int ns = ReadSubscripts(subs);
            index = static_cast<int32_t>(rt.storage.ElementIndexRounded(static_cast<int16_t>(index), subs, ns));
          } else {
            index = ObjectArrayIndex(kind, static_cast<int16_t>(index));
          }
        }
      }
      refs[k] = RefSlot{kind, index};
      what[k] = 2;
    } else {
      nums[k] = 0;
      what[k] = ExpressionEvaluator(nums[k], staging.row[k]) == 1 ? 1 : 0;
    }
  }
  for (int k = 0; k < n; ++k) {
    switch (what[k]) {
      case 0: SetNumericSlot(d, k, nums[k]); break;
      // Swapping avoids copying the text and leaves the slot's old string in the staging row.
      case 1: StringSlotForWrite(d, k).swap(staging.row[k]); break;
      default: SetRefSlot(d, k, refs[k]); break;
    }
  }
}

// Both lists fill from index 1 and are counted apart: 5, "a", 7 gives numbers 5 and 7 and one
// text, without their relative order.
void ReadVariadicList() {
  CodeStream& cs = rt.code;
  Frames& fr = rt.frames;
  fr.paramNumberCount = 0;
  fr.paramStringCount = 0;
  double n;
  std::string s;
  while (cs.U8() != kEndMark) {
    if (ExpressionEvaluator(n, s) == 1) {
      if (fr.paramStringCount >= kVariadicMax) RaiseDamaged("more than 255 texts in a variable-argument call");
      fr.paramStrings[++fr.paramStringCount].swap(s);
    } else {
      if (fr.paramNumberCount >= kVariadicMax) RaiseDamaged("more than 255 numbers in a variable-argument call");
      fr.paramNumbers[++fr.paramNumberCount] = n;
    }
  }
}

void EnterBody(int64_t address, bool grow) {
  CodeStream& cs = rt.code;
  const uint32_t ret = PushReturnPosition();
  // The depth is already raised, so this makes room for the frame that calls made by the body will
  // fill.
  if (grow) GrowFrames(rt.frames.depth);
  cs.Seek(address + 4);
  StatementExecutor();
  // EndSubFrame lowers the depth without moving the position, so the caller's place is restored
  // here.
  cs.pos = ret;
}

}  // namespace tailrun
