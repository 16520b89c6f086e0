#include "expr/evaluator.h"

#include <cmath>
#include <cstring>

#include "exec/executor.h"
#include "exec/frames.h"
#include "expr/conversions.h"
#include "expr/operators.h"
#include "expr/record_reads.h"
#include "ffi/library_calls.h"
#include "objects/object_model.h"
#include "platform/platform.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

void RaiseEvalStackFull(bool text) {
  RaiseDamaged(text ? "expression holds more than 8 pending texts"
                    : "expression holds more than 11 pending numbers");
}

namespace {

// Only the code and name columns of the table are used here, so a token's enumerator equals its
// byte in the stream and can serve as a case label below.
enum : uint8_t {
#define TOKEN(code, name, mnemonic, layout) name = code,
#define OPERATOR(code, name, mnemonic, infix, precedence) name = code,
#include "expr/token_table.def"
};

// A variant adapts to the expression around it.
void PushVariant(Eval& e, const VariantCell& c) {
  // Kind 0 means the expression is numeric so far, kind 1 that it yields a text. With a number
  // pending, the text "12" is therefore pushed as 12.
  switch (c.tag) {
    case kVarText:
      if (e.kind != 0) e.PushStr(c.s);
      else e.PushNum(TextToNumber(c.s));
      break;
    case kVarExtended:
      // Kind 1 alone is not enough: a text must really be pending before a number is turned into
      // text. At the start of an expression the number stays a number.
      if (e.kind == 1 && e.nstr >= 1) e.PushStr(GeneralForm(c.x, 15));
      else e.PushNum(static_cast<double>(c.x));
      break;
    default:
      if (e.kind == 1 && e.nstr >= 1) e.PushStr(IntToText(c.i));
      else e.PushNum(c.i);
      break;
  }
}

// Pushes array element `pos` of element type `type`.
void PushElement(Eval& e, uint8_t type, int64_t pos) {
  // The default branch takes the type for a numeric one, so callers must turn away types above
  // kVariant before they get here.
  Storage& st = rt.storage;
  switch (type) {
    case kText: e.PushStr(st.TextElement(pos)); break;
    case kFixedText: Storage::ReadFixed(st.FixedElement(pos), e.PushStrSlot()); break;
    case kVariant: PushVariant(e, st.VariantAt(pos)); break;
    default: e.PushNum(st.LoadNumElement(type, pos)); break;
  }
}

void TokVariableRead(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t number = cs.I16();
  Storage& st = rt.storage;
  switch (type) {
    case kText: {
      // A text variable is mostly the left operand of a concatenation: the
      // copy gets room for a short tail, so that appending to it does not
      // move it again.
      const std::string& s = st.TextScalar(number);
      std::string& slot = e.PushStrSlot();
      // With 100 characters, a slot with capacity below 132 is reserved to 144 (100 + 32 + 12).
      // Reserving before the assign means the text is copied once; a slot that already has the
      // room is left alone.
      if (s.size() > 15 && slot.capacity() < s.size() + 32) slot.reserve(s.size() + 32 + s.size() / 8);
      slot.assign(s);
      break;
    }
    case kFixedText: Storage::ReadFixed(st.FixedScalar(number), e.PushStrSlot()); break;
    case kVariant: PushVariant(e, st.VariantScalar(number)); break;
    // Other types push nothing, though their three operand bytes have been consumed.
    default:
      if (type <= kDouble) e.PushNum(st.LoadNumScalar(type, number));
      break;
  }
}

void TokLiteralRead(Eval& e) {
  CodeStream& cs = rt.code;
  // The first byte gives the form of the literal and so how many bytes follow. An unknown form
  // pushes nothing and consumes that byte alone.
  switch (cs.U8()) {
    case 0: {
      uint16_t n = cs.U16();
      cs.Text(n, e.PushStrSlot());
      break;
    }
    case 1: e.PushNum(cs.U8()); break;
    case 2: e.PushNum(cs.I16()); break;
    case 3: case 5: e.PushNum(cs.I32()); break;
    case 4: e.PushNum(cs.U16()); break;
    case 6: e.PushNum(cs.F32()); break;
    case 7: e.PushNum(cs.F64()); break;
    default: break;
  }
}

void TokArrayElementRead(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t number = cs.I16();
  double subs[kMaxDims];
  // The list is read before the type is judged, so a refused type still leaves the position after
  // the subscripts. The element's place is worked out last, because evaluating a subscript can run
  // program functions.
  int n = ReadSubscripts(subs);
  if (type > kVariant) return;
  PushElement(e, type, rt.storage.ElementIndex(type, number, subs, n));
}

void TokParameterRead(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t kind = cs.U8();
  uint8_t slot = cs.U8();
  CheckSlot(slot);
  int32_t f = CurrentFrame();
  switch (kind) {
    case 0: e.PushStr(StringSlot(f, slot)); return;
    // Numeric slots hold doubles. The narrow kinds round to 32 bits first and then keep the low
    // bits: 300 read as kind 1 gives 44, 70000 read as kind 2 gives 4464.
    case 1: e.PushNum(static_cast<uint8_t>(Round32(NumericSlot(f, slot)))); return;
    case 2: e.PushNum(static_cast<int16_t>(Round32(NumericSlot(f, slot)))); return;
    case 3: case 5: e.PushNum(Round32(NumericSlot(f, slot))); return;
    case 4: e.PushNum(static_cast<uint16_t>(Round32(NumericSlot(f, slot)))); return;
    case 6: case 7: e.PushNum(NumericSlot(f, slot)); return;
    case 9: PushVariant(e, rt.storage.VariantAt(RefSlotOf(f, slot).index)); return;
    default: break;
  }
  // Array parameters: kind minus 13 is the element type, so kind 14 reads elements of type 1; kind
  // 22 stands for variants. The slot holds the array's number, which is fetched before the
  // subscripts are evaluated.
  if ((kind >= 13 && kind <= 20) || kind == 22) {
    uint8_t type = kind == 22 ? uint8_t{kVariant} : static_cast<uint8_t>(kind - 13);
    int32_t array = RefSlotOf(f, slot).index;
    double subs[kMaxDims];
    int n = ReadSubscripts(subs);
    // Tested before the cast to 16 bits, which would turn 65536 into array 0.
    if (array < -32768 || array > 32767) RaiseDamaged("array reference " + std::to_string(array) + " outside the table");
    PushElement(e, type, rt.storage.ElementIndex(type, static_cast<int16_t>(array), subs, n));
    return;
  }
  // The remaining kinds carry a selector byte. It is consumed even for kinds below 30, which push
  // nothing.
  uint8_t selector = cs.U8();
  if (kind >= 30) PropertyReader(kind, RefSlotOf(f, slot).index, selector, e);
}

// Pushes the result of a program function with result type r.
void PushFunctionResult(Eval& e, uint8_t r) {
  FunctionResults& fr = rt.results;
  // Result type 9 is settled at run time by isText0. The results are shared state, so callers push
  // them before ContinuationCheck, whose statements may call functions that overwrite them.
  if (r == 0 || (r == 9 && fr.isText0)) e.PushStr(fr.str[0]);
  else e.PushNum(fr.num[0]);
}

}  // namespace

// After a call: a ContinueMark runs the statements that follow it as a nested
// activation; any other byte is left for the expression.
void ContinuationCheck() {
  CodeStream& cs = rt.code;
  if (cs.pos < cs.size && cs.data[cs.pos] == kContinueMark) {
    ++cs.pos;
    // The nested statements move the shared position, so a caller with a local copy must reload it
    // afterwards.
    StatementExecutor();
  }
}

namespace {

void TokCallFunctionRead(Eval& e, bool computedAddress) {
  CodeStream& cs = rt.code;
  uint8_t r = cs.U8();
  uint8_t count = cs.U8();
  // A computed address stands in the stream between the count and the arguments, so it is
  // evaluated before ReadArguments. The 64-bit type keeps a stored address of 2^31 or more
  // positive.
  int64_t address = computedAddress ? Round32(EvalNumber()) : static_cast<int64_t>(cs.U32());
  ReadArguments(count);
  EnterBody(address, true);
  PushFunctionResult(e, r);
  ContinuationCheck();
}

void TokCallVariadicRead(Eval& e, bool computedAddress) {
  CodeStream& cs = rt.code;
  uint8_t r = cs.U8();
  // The byte is read only to step over it; without this the address would be read one byte too
  // early.
  cs.U8();
  int64_t address = computedAddress ? Round32(EvalNumber()) : static_cast<int64_t>(cs.U32());
  ReadVariadicList();
  EnterBody(address, false);
  // Unlike TokCallFunctionRead, no continuation check follows, so the token loop goes on directly
  // after the call.
  PushFunctionResult(e, r);
}

void TokObjectPropertyRead(Eval& e, bool element) {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t number = cs.I16();
  int32_t index = element ? ObjectArrayIndex(type, number) : number;
  uint8_t selector = cs.U8();
  PropertyReader(type, index, selector, e);
}

}  // namespace

namespace {
// A subscript that is a lone 32-bit integer variable (variable token, type
// 3, number, EndMark) is read here without a full evaluation: the same
// bytes, the same checks, the same value.
inline bool LoneIntegerVariable(double& v) {
  CodeStream& cs = rt.code;
  // On false nothing has been consumed, so the caller can evaluate the same bytes with EvalNumber.
  if (cs.Short(5)) return false;
  const uint8_t* p = cs.data + cs.pos;
  if (p[0] != TokVariable || p[1] != kInt32 || p[4] != EndMark) return false;
  int16_t number;
  std::memcpy(&number, p + 2, 2);
  const std::vector<uint8_t>& pool = rt.storage.numScalars[kInt32];
  // Number 3 occupies bytes 12 to 15, so the pool must hold at least 16. The offset is formed from
  // the unsigned value, so a negative number is caught by its own test.
  const size_t off = static_cast<size_t>(static_cast<uint16_t>(number)) * 4;
  if (number < 0 || off + 4 > pool.size()) Storage::RaiseUndeclared(kInt32, number);
  int32_t i;
  std::memcpy(&i, pool.data() + off, 4);
  v = i;
  cs.pos += 5;
  return true;
}
}  // namespace

int ReadSubscripts(double* subs) {
  uint8_t count = rt.code.U8();
  // A count of 0 still means one subscript in the stream.
  int n = count == 0 ? 1 : count;
  // Callers pass arrays of kMaxDims doubles, so the limit must be tested before the first one is
  // stored.
  if (n > kMaxDims) RaiseDamaged("subscript list of " + std::to_string(n) + " subscripts");
  for (int i = 0; i < n; ++i)
    if (!LoneIntegerVariable(subs[i])) subs[i] = EvalNumber();
  return n;
}

namespace {

// The token loop, from the current code position through the EndMark (or the
// end of the stream), on the stacks of e.
void EvalLoop(Eval& e) {
  CodeStream& cs = rt.code;
  for (;;) {
    if (cs.pos >= cs.size) break;
    uint8_t tok = cs.data[cs.pos++];
    // A token in the last byte of the stream ends the expression without being run, just as an
    // EndMark does, and is stepped over.
    if (tok == EndMark || cs.pos >= cs.size) break;
    switch (tok) {
      case TokVariable: TokVariableRead(e); break;
      case TokLiteral: TokLiteralRead(e); break;
      case TokArrayElement: TokArrayElementRead(e); break;
      case TokBuiltin: {
        BuiltinHandler h = gBuiltins[cs.U8()];
        // An index without a handler consumes its two bytes and leaves the stacks as they are.
        if (h) h(e);
        break;
      }
      case TokObjectProperty: TokObjectPropertyRead(e, false); break;
      case TokObjectArrayProperty: TokObjectPropertyRead(e, true); break;
      case TokParameter: TokParameterRead(e); break;
      case TokCallFunction: TokCallFunctionRead(e, false); break;
      case TokCallFunctionAt: TokCallFunctionRead(e, true); break;
      case TokCallVariadic: TokCallVariadicRead(e, false); break;
      case TokCallVariadicAt: TokCallVariadicRead(e, true); break;
      case TokCallLibrary: {
        // The result type precedes the library call's own operands in the stream, so it must be
        // read before the call.
        uint8_t r = cs.U8();
        uint8_t kind = ffi::CallLibraryFunction();
        ffi::PushLibraryResult(e, r, kind);
        ContinuationCheck();
        break;
      }
      case TokRecordField: TokRecordFieldRead(e); break;
      case TokRecordArrayField: TokRecordArrayFieldRead(e); break;
      case TokRecordSize: TokRecordSizeRead(e); break;
      case TokRecordAddress: TokRecordAddressRead(e); break;
      case TokRecordArrayAddress: TokRecordArrayAddressRead(e); break;
      default:
        // A byte that is neither a known token nor an operator is skipped.
        if (tok >= OpAnd && tok <= OpCharAt) ApplyOperator(e, tok);
        break;
    }
  }
}

// A numeric scalar of type T straight from its pool: one compare and one load.
template <uint8_t T>
inline double LoadScalar(int16_t number) {
  // T is a template argument, so the width and the conversion are fixed at compile time. The sign
  // test must stay beside the size test, because the offset comes from the number taken as
  // unsigned.
  const std::vector<uint8_t>& pool = rt.storage.numScalars[T];
  constexpr size_t w = kWidth[T];
  const size_t off = static_cast<size_t>(static_cast<uint16_t>(number)) * w;
  if (number < 0 || off + w > pool.size()) Storage::RaiseUndeclared(T, number);
  return Storage::LoadNumber(pool.data() + off, T);
}

inline int16_t Read16(const uint8_t* p) {
  int16_t v;
  // Operands can lie at odd addresses in the stream, where a direct 16-bit load would be undefined
  // behaviour.
  std::memcpy(&v, p, 2);
  return v;
}

inline int32_t Read32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A string result leaves the numeric output as it was: 0.0, or what a
// token stored there directly.
uint8_t Finish(Eval& e, double& numOut, std::string* strOut) {
  if (e.kind == 1) {
    // The text is moved out, so e must not be used for its result again. With strOut null or no
    // text pending, the caller's string is left alone.
    if (strOut && e.LiveStrings() > 0) *strOut = std::move(e.Str(0));
  } else {
    numOut = e.num[0];
  }
  return e.kind;
}

void TakeNumbers(Eval& e, const double* num, int n) {
  // Copied even when n is 0, so num must point to at least one readable double.
  e.num[0] = num[0];
  for (int i = 1; i < n; ++i) e.num[i] = num[i];
  e.nnum = n;
  // Without pending numbers the kind stays undecided by this step, so a variant as the first token
  // can still be pushed as text.
  if (n > 0) e.kind = 0;
}

// The full token loop from the current position, with the numbers the fast
// loop left pending.
[[gnu::noinline]] uint8_t ContinueInFull(const double* num, int n, double& numOut, std::string* strOut) {
  // Kept out of line so that the Eval does not enlarge the native stack frame of Evaluate, which
  // recurses for nested subscripts.
  Eval e;
  // Set before the loop because tokens may store through e.numOut; Finish then keeps that value
  // when the result is a text.
  numOut = 0.0;
  e.numOut = &numOut;
  e.strOut = strOut;
  TakeNumbers(e, num, n);
  EvalLoop(e);
  return Finish(e, numOut, strOut);
}

// The same after a program function whose result is a text: the text is
// pushed, the continuation check runs, and the full loop goes on.
[[gnu::noinline]] uint8_t ContinueWithTextResult(const double* num, int n, double& numOut, std::string* strOut) {
  Eval e;
  numOut = 0.0;
  e.numOut = &numOut;
  e.strOut = strOut;
  TakeNumbers(e, num, n);
  // Pushed before the continuation check, whose statements may replace str[0] by calling another
  // function.
  e.PushStr(rt.results.str[0]);
  ContinuationCheck();
  EvalLoop(e);
  return Finish(e, numOut, strOut);
}

}  // namespace

namespace {

// One expression. The common tokens of numeric expressions (numeric
// variables, literals, parameters and array elements, the inline arithmetic
// and program function calls with a numeric result) run here on a stack of
// plain doubles with the position in a register; at the first token of any
// other kind the pending numbers move to the full token loop, which goes on
// from that token. strOut is null when only the number is wanted.
uint8_t Evaluate(double& numOut, std::string* strOut) {
  // Nested expressions come through here again, so the native stack is tested at each entry.
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  CodeStream& cs = rt.code;
  const uint8_t* const d = cs.data;
  const uint32_t size = cs.size;
  // The position lives in p during the loop. A case that calls something working on the stream
  // stores p into cs.pos first and takes it back afterwards.
  uint32_t p = cs.pos;
  uint32_t at;
  double num[kNumStackSize + 1];
  int n = 0;
  // Gives ContinueInFull a defined first element when a hand-over happens with nothing pending.
  num[0] = 0.0;
  for (;;) {
    // A token that is the last byte of the stream ends the expression unrun.
    if (static_cast<uint64_t>(p) + 1 >= size) {
      // Steps over the last byte, so the position ends at size as it does in EvalLoop.
      if (p < size) ++p;
      break;
    }
    // Start of the token, kept for the hand-over. A case may jump to general only while it has
    // changed nothing, because the full loop reads the whole token again from here.
    at = p;
    const uint8_t tok = d[p++];
    switch (tok) {
      case EndMark:
        goto done;
      case TokVariable: {
        // p is below size here, so the unsigned subtraction cannot wrap. A short operand or a full
        // stack is left to the full loop.
        if (size - p < 3 || n >= kNumStackSize) goto general;
        const int16_t number = Read16(d + p + 1);
        double v;
        switch (d[p]) {
          case kDouble: v = LoadScalar<kDouble>(number); break;
          case kInt32: v = LoadScalar<kInt32>(number); break;
          case kLong: v = LoadScalar<kLong>(number); break;
          case kByte: v = LoadScalar<kByte>(number); break;
          case kInt16: v = LoadScalar<kInt16>(number); break;
          case kWord: v = LoadScalar<kWord>(number); break;
          case kSingle: v = LoadScalar<kSingle>(number); break;
          default: goto general;
        }
        p += 3;
        num[n++] = v;
        continue;
      }
      case TokLiteral: {
        if (size - p < 2 || n >= kNumStackSize) goto general;
        double v;
        switch (d[p]) {
          case 3: case 5:
            if (size - p < 5) goto general;
            v = Read32(d + p + 1);
            p += 5;
            break;
          case 7:
            if (size - p < 9) goto general;
            std::memcpy(&v, d + p + 1, 8);
            p += 9;
            break;
          case 1:
            v = d[p + 1];
            p += 2;
            break;
          // Texts and the forms 2, 4 and 6 go to TokLiteralRead.
          default:
            goto general;
        }
        num[n++] = v;
        continue;
      }
      case TokParameter: {
        if (size - p < 2 || n >= kNumStackSize) goto general;
        const uint8_t kind = d[p];
        const uint8_t slot = d[p + 1];
        const int32_t f = rt.frames.depth - 1;
        // A bad slot or a missing frame is handed over too, so TokParameterRead's own checks deal
        // with it.
        if (kind < 1 || kind > 7 || slot >= kSlotsPerFrame || f < 0) goto general;
        const size_t i = SlotIndex(f, slot);
        const std::vector<double>& args = rt.frames.numericArgs;
        // A slot beyond the end of the argument vector reads as 0.
        const double x = i < args.size() ? args[i] : 0.0;
        double v;
        switch (kind) {
          case 3: case 5: v = Round32(x); break;
          case 6: case 7: v = x; break;
          case 1: v = static_cast<uint8_t>(Round32(x)); break;
          case 2: v = static_cast<int16_t>(Round32(x)); break;
          default: v = static_cast<uint16_t>(Round32(x)); break;
        }
        p += 2;
        num[n++] = v;
        continue;
      }
      case TokArrayElement: {
        if (size - p < 3) goto general;
        const uint8_t type = d[p];
        if (type < kByte || type > kDouble || n >= kNumStackSize) goto general;
        const int16_t number = Read16(d + p + 1);
        // ReadSubscripts works on the shared position. The stack depth was tested before this,
        // since after the subscripts have run the token can no longer be handed over.
        cs.pos = p + 3;
        double subs[kMaxDims];
        const int ns = ReadSubscripts(subs);
        Storage& st = rt.storage;
        num[n++] = st.LoadNumElement(type, st.ElementIndex(type, number, subs, ns));
        p = cs.pos;
        continue;
      }
      case TokCallFunction: {
        if (size - p < 6) goto general;
        const uint8_t r = d[p];
        const uint8_t count = d[p + 1];
        const uint32_t address = static_cast<uint32_t>(Read32(d + p + 2));
        cs.pos = p + 6;
        ReadArguments(count);
        EnterBody(address, true);
        const FunctionResults& fr = rt.results;
        // A text cannot go on the stack of doubles. The call is already done, so the full loop
        // resumes after it rather than at the token.
        if (r == 0 || (r == 9 && fr.isText0)) return ContinueWithTextResult(num, n, numOut, strOut);
        // This raises instead of jumping to general: the body has already run, and reading the
        // token again would call it a second time.
        if (n >= kNumStackSize) RaiseEvalStackFull(false);
        num[n++] = fr.num[0];
        ContinuationCheck();
        p = cs.pos;
        continue;
      }
// The right operand is on top: 7, 5 and OpSubtract leave 2. The position is stored only when the
// result is not finite, as with 1e200 times 1e200, which keeps the usual path free of that write.
#define TAILRUN_BINARY(op, expr)          \
  case op: {                              \
    if (n < 2) goto general;              \
    const double a = num[n - 2];          \
    const double b = num[n - 1];          \
    const double r = (expr);              \
    if (!std::isfinite(r)) {              \
      cs.pos = p;                         \
      CheckArithmetic(r, a, b);           \
    }                                     \
    num[n - 2] = r;                       \
    --n;                                  \
    continue;                             \
  }
      // Comparisons give -1 for true. As a 32-bit integer that has every bit set, so OpAnd, OpOr
      // and OpXor also combine truth values: -1 and 0 give 0 under OpAnd.
      TAILRUN_BINARY(OpAdd, a + b)
      TAILRUN_BINARY(OpSubtract, a - b)
      TAILRUN_BINARY(OpMultiply, a * b)
      TAILRUN_BINARY(OpEqual, a == b ? -1.0 : 0.0)
      TAILRUN_BINARY(OpNotEqual, a != b ? -1.0 : 0.0)
      TAILRUN_BINARY(OpGreater, a > b ? -1.0 : 0.0)
      TAILRUN_BINARY(OpLess, a < b ? -1.0 : 0.0)
      TAILRUN_BINARY(OpGreaterEqual, a >= b ? -1.0 : 0.0)
      TAILRUN_BINARY(OpLessEqual, a <= b ? -1.0 : 0.0)
#undef TAILRUN_BINARY
      case OpDivide: {
        // The count is tested first, otherwise an empty stack would be read below its start. A
        // zero divisor goes to the full loop.
        if (n < 2 || num[n - 1] == 0) goto general;
        const double a = num[n - 2];
        const double b = num[n - 1];
        const double r = a / b;
        if (!std::isfinite(r)) {
          cs.pos = p;
          CheckArithmetic(r, a, b);
        }
        num[n - 2] = r;
        --n;
        continue;
      }
// Both operands are rounded to 32 bits before the operation: 12 and 10 under OpAnd give 8. The
// position is stored before the rounding.
#define TAILRUN_INTEGER(op, expr)         \
  case op: {                              \
    if (n < 2) goto general;              \
    cs.pos = p;                           \
    const int32_t a = Round32(num[n - 2]);\
    const int32_t b = Round32(num[n - 1]);\
    num[n - 2] = (expr);                  \
    --n;                                  \
    continue;                             \
  }
      TAILRUN_INTEGER(OpAnd, a & b)
      TAILRUN_INTEGER(OpOr, a | b)
      TAILRUN_INTEGER(OpXor, a ^ b)
#undef TAILRUN_INTEGER
      case OpModulo: {
        if (n < 2) goto general;
        cs.pos = p;
        const int32_t a = Round32(num[n - 2]);
        const int32_t b = Round32(num[n - 1]);
        if (b == 0) RaiseIntZeroDivide();
        // The lowest 32-bit integer % -1 is undefined in C++ and traps on x86, so a divisor of -1
        // gives its result, 0, directly. Otherwise the sign follows the left operand: -7 and 3
        // give -1.
        num[n - 2] = b == -1 ? 0 : a % b;
        --n;
        continue;
      }
      case OpNegate:
        if (n == 0) goto general;
        num[n - 1] = -num[n - 1];
        continue;
      default:
        goto general;
    }
  }
done:
  cs.pos = p;
  // The result is the bottom of the stack. With nothing pending the number is 0 and the returned
  // kind is 1, a text, while strOut stays as the caller left it.
  numOut = n > 0 ? num[0] : 0.0;
  return n > 0 ? 0 : 1;
general:
  cs.pos = at;
  return ContinueInFull(num, n, numOut, strOut);
}

}  // namespace

uint8_t ContinueExpression(const double* num, int n, double& numOut, std::string* strOut) {
  // The position must already be at the token to go on from, and num must hold at least one double
  // even when n is 0.
  return ContinueInFull(num, n, numOut, strOut);
}

uint8_t ContinueAfterTextResult(const double* num, int n, double& numOut, std::string* strOut) {
  // For use once the function body has run with its text in rt.results.str[0], but before the
  // continuation check, which is made here.
  return ContinueWithTextResult(num, n, numOut, strOut);
}

uint8_t ContinueWithText(const double* num, int n, std::string& text, double& numOut, std::string* strOut) {
  Eval e;
  numOut = 0.0;
  e.numOut = &numOut;
  e.strOut = strOut;
  TakeNumbers(e, num, n);
  e.PushStr(std::move(text));
  EvalLoop(e);
  return Finish(e, numOut, strOut);
}

std::string FinishTextEvaluation(Eval& e) {
  double n = 0.0;
  std::string s;
  e.numOut = &n;
  e.strOut = &s;
  EvalLoop(e);
  Finish(e, n, &s);
  return s;
}

uint8_t ExpressionEvaluator(double& numOut, std::string& strOut) {
  // Cleared first, so a numeric or empty result leaves an empty text.
  strOut.clear();
  return Evaluate(numOut, &strOut);
}

double EvalNumber() {
  double n;
  // The kind is ignored: a text result gives 0, or what a token stored in the number directly.
  Evaluate(n, nullptr);
  return n;
}

const std::string* LoneTextVariable() {
  CodeStream& cs = rt.code;
  if (cs.Short(5)) return nullptr;
  const uint8_t* p = cs.data + cs.pos;
  if (p[0] != TokVariable || p[1] != kText || p[4] != EndMark) return nullptr;
  // The same test as in Evaluate, so this shortcut raises the same error when the native stack
  // runs low.
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  const std::string& s = rt.storage.TextScalar(Read16(p + 2));
  cs.pos += 5;
  // Points into the variable's own storage, without a copy, so it must be used before anything can
  // change that variable. A null return leaves the position where it was.
  return &s;
}

uint8_t ContinueAfterText(const std::string& first, double& numOut, std::string& strOut) {
  Eval e;
  // The position must be after the operand that produced first; the loop then runs the rest with
  // that text as the bottom of the stack.
  e.PushStr(first);
  EvalLoop(e);
  // Cleared only after the loop, so the caller's old text is still there while the rest of the
  // expression runs.
  strOut.clear();
  return Finish(e, numOut, &strOut);
}

void EvalText(std::string& out) {
  double n;
  // A numeric result is dropped and leaves out empty; it is not converted to text.
  ExpressionEvaluator(n, out);
}

std::string EvalText() {
  std::string s;
  EvalText(s);
  return s;
}

}  // namespace tailrun
