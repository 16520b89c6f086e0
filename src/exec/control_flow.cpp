// Jumps, conditions, counted loops, local jumps, multi-way branches, calls
// and leaving a body.
#include <cmath>

#include "exec/executor.h"
#include "exec/frames.h"
#include "exec/loop_counter.h"
#include "expr/evaluator.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

// After a call statement: a ContinueMark runs the statements that follow it
// as a nested activation.
void CallContinuation() {
  CodeStream& cs = rt.code;
  // The byte is only looked at: without a ContinueMark it stays in place as the next statement's
  // opcode. The bounds test covers a call that ends the image.
  if (cs.pos < cs.size && cs.data[cs.pos] == kContinueMark) {
    ++cs.pos;
    StatementExecutor();
  }
}

// Stores a loop counter value: integer types rounded (ties to even) and
// reduced to their width, single and double as they are. Returns the value
// as read back.
double StoreCounter(uint8_t type, int16_t number, double v) {
  Storage& st = rt.storage;
  if (type >= kByte && type <= kLong) v = Round32(v);
  st.StoreNumScalar(type, number, v);
  return st.LoadNumScalar(type, number);
}

void CheckCounterType(uint8_t type) {
  if (type < kByte || type > kDouble)
    RaiseDamaged("loop variable of type " + std::to_string(type) + " (a loop counts a numeric variable)");
}

// Result 0 has its own text flag, while results 1 and 2 share isText12, so the one set last
// decides for both. The value goes through locals because the expression may call functions that
// set results themselves.
bool SetResult(int reg) {
  double n;
  std::string s;
  FunctionResults& fr = rt.results;
  bool text = ExpressionEvaluator(n, s) == 1;
  if (text) fr.str[reg].swap(s);
  else fr.num[reg] = n;
  if (reg == 0) fr.isText0 = text;
  else fr.isText12 = text;
  return false;
}

}  // namespace

bool op_end_sub() {
  EndSubFrame();
  return true;
}

bool op_leave() { return true; }

bool kw_exit_sub() {
  ExitSubFrame();
  return true;
}

bool op_result() { return SetResult(0); }
bool kw_result_1() { return SetResult(1); }
bool kw_result_2() { return SetResult(2); }

bool kw_goto() {
  CodeStream& cs = rt.code;
  // The operand must be read before the jump, because the distance counts from the byte after it:
  // an operand at 100 holding 20 leads to 124.
  int32_t j = cs.I32();
  cs.Jump(j);
  return false;
}

bool kw_if() {
  double v = EvalNumber();
  int32_t j = rt.code.I32();
  if (v == 0) rt.code.Jump(j);
  return false;
}

bool kw_for() {
  CodeStream& cs = rt.code;
  uint8_t kind = cs.U8();
  if (kind != 1) return false;
  ForRecord rec;
  rec.kind = kind;
  rec.type = cs.U8();
  rec.number = cs.I16();
  CheckCounterType(rec.type);
  double start = EvalNumber();
  // Stored before the end and step are evaluated, so those expressions see the new counter: a
  // start of 5 with an end of counter + 3 ends at 8.
  StoreCounter(rec.type, rec.number, start);
  rec.end = EvalNumber();
  rec.step = EvalNumber();
  int32_t j = cs.I32();
  // A loop that cannot run once, such as 5 to 1 with step 1, is skipped without a record, so the
  // target must lie past its next. A step of 0 enters the body once.
  if ((rec.step < 0 && start < rec.end) || (rec.step > 0 && start > rec.end)) {
    cs.Jump(j);
    return false;
  }
  if (rt.forStack.size() >= kMaxForRecords) RaiseOutOfMemory("more than 4194304 open loops");
  rt.forStack.push_back(rec);
  return false;
}

bool kw_next() {
  CodeStream& cs = rt.code;
  int32_t j = cs.I32();
  if (rt.forStack.empty()) RaiseDamaged("next without an open loop");
  const ForRecord& rec = rt.forStack.back();
  Storage& st = rt.storage;
  if (rec.type == kDouble || rec.type == kInt32 || rec.type == kLong) {
    uint8_t* cell = ScalarCell(rec.type, rec.number);
    if (!cell) Storage::RaiseUndeclared(rec.type, rec.number);
    const double v = StepCounter(cell, rec.type == kDouble, rec.step);
    if (LoopGoesOn(rec, v)) {
      cs.Jump(j);
      return false;
    }
    rt.forStack.pop_back();
    return false;
  }
  // raw keeps the unreduced sum for the wrap test below: a byte counter at 255 with step 1 gives
  // raw 256 but reads back 0, so the loop ends.
  double raw = st.LoadNumScalar(rec.type, rec.number) + rec.step;
  double v = StoreCounter(rec.type, rec.number, raw);
  // A counter that wrapped around at its type's limits has passed the end
  // value: the loop ends there instead of running forever.
  bool wrapped = rec.type <= kLong && v != std::nearbyint(raw);
  if (!wrapped && LoopGoesOn(rec, v)) {
    cs.Jump(j);
    return false;
  }
  rt.forStack.pop_back();
  return false;
}

bool kw_exit_for() {
  CodeStream& cs = rt.code;
  int32_t j = cs.I32();
  cs.Jump(j);
  // The jump passes over the loop's next, so the record is dropped here; left behind, it would be
  // stepped by the enclosing loop's next.
  if (!rt.forStack.empty()) rt.forStack.pop_back();
  return false;
}

bool kw_gosub() {
  CodeStream& cs = rt.code;
  int32_t j = cs.I32();
  if (rt.gosubDepth >= kGosubDepth) RaiseDamaged("more than 101 open local jumps");
  // Saved after the operand has been read, so that kw_return resumes at the statement following
  // the local jump.
  rt.gosubStack[rt.gosubDepth++] = static_cast<int32_t>(cs.pos);
  cs.Jump(j);
  return false;
}

bool kw_return() {
  if (rt.gosubDepth <= 0) RaiseDamaged("return without an open local jump");
  --rt.gosubDepth;
  rt.code.Seek(rt.gosubStack[rt.gosubDepth]);
  return false;
}

bool kw_select() {
  uint8_t level = rt.code.U8();
  // kw_case relies on this bound when it indexes the slots. Each level has its own slot, which
  // lets an inner select leave the outer value alone.
  if (level >= kSelectSlots) RaiseDamaged("select level " + std::to_string(level) + " above 10");
  rt.selectLevel = level;
  SelectSlot& slot = rt.select[level];
  double n;
  std::string s;
  if (ExpressionEvaluator(n, s) == 1) {
    slot.str.swap(s);
    slot.isText = true;
  } else {
    slot.num = n;
    slot.isText = false;
  }
  return false;
}

bool kw_case() {
  CodeStream& cs = rt.code;
  // Counts expressions, not items: a single value and a range together make 3. Every item is read
  // even after a match, since the branch's jump operand lies behind the list.
  uint8_t n = cs.U8();
  const SelectSlot& sel = rt.select[rt.selectLevel];
  bool matched = false;
  double v1, v2;
  std::string s1, s2;
  int read = 0;
  while (read < n) {
    uint8_t item = cs.U8();
    ExpressionEvaluator(v1, s1);
    ++read;
    if (item == 2) {
      if (!matched) matched = sel.isText ? sel.str == s1 : sel.num == v1;
    } else if (item == 19) {
      if (!matched) matched = v1 != 0;
    } else {
      cs.U8();
      ExpressionEvaluator(v2, s2);
      ++read;
      if (!matched) {
        matched = sel.isText ? (s1.compare(sel.str) <= 0 && sel.str.compare(s2) <= 0)
                             : (v1 <= sel.num && sel.num <= v2);
      }
    }
  }
  int32_t j = cs.I32();
  if (!matched) cs.Jump(j);
  return false;
}

bool kw_end_select() {
  if (rt.selectLevel > 0) --rt.selectLevel;
  return false;
}

bool kw_call() {
  CodeStream& cs = rt.code;
  uint8_t n = cs.U8();
  uint32_t address = cs.U32();
  // The arguments follow the address in the stream and must be in place before the body starts;
  // once it returns, the position is after them, where CallContinuation looks.
  ReadArguments(n);
  EnterBody(address, true);
  CallContinuation();
  return false;
}

bool kw_call_at() {
  CodeStream& cs = rt.code;
  uint8_t n = cs.U8();
  int32_t address = Round32(EvalNumber());
  ReadArguments(n);
  EnterBody(address, true);
  return false;
}

bool kw_call_variadic() {
  CodeStream& cs = rt.code;
  cs.U8();
  uint32_t address = cs.U32();
  ReadVariadicList();
  EnterBody(address, false);
  return false;
}

bool kw_call_variadic_at() {
  CodeStream& cs = rt.code;
  cs.U8();
  int32_t address = Round32(EvalNumber());
  ReadVariadicList();
  EnterBody(address, false);
  return false;
}

}  // namespace tailrun
