#include "expr/decoded_expr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "exec/decoded_args.h"
#include "exec/decoded_call.h"
#include "exec/decoded_exec.h"
#include "exec/frames.h"
#include "expr/decoded_records.h"
#include "expr/evaluator.h"
#include "expr/operators.h"
#include "objects/object_model.h"
#include "platform/platform.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

enum : uint8_t {
#define TOKEN(code, name, mnemonic, layout) name = code,
#define OPERATOR(code, name, mnemonic, infix, precedence) name = code,
#include "expr/token_table.def"
};

enum : uint8_t {
#define BUILTIN(code, name, mnemonic, layout) kBuiltin##name = code,
#include "expr/builtin_table.def"
};

// Subscripts and arguments nest; deeper nesting stays on the byte path.
constexpr int kMaxNesting = 8;

std::deque<XExpr> gExprs;
std::deque<TNode> gNodes;
std::deque<std::vector<const TNode*>> gLists;
size_t gInstructions = 0;

inline int16_t Read16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline int32_t Read32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

const TNode* BuildTree(const XExpr& x);
XExpr* Decode(uint32_t pos, int nesting);

// The reader row of a property read at p (the token after its own) whose
// operands are none or one pure expression, with the position after them
// in q; null for any other.
const SelectorRow* DecodePropertyOperands(uint32_t p, int nesting, uint32_t& q) {
  const CodeStream& cs = rt.code;
  const uint8_t* const d = cs.data;
  if (cs.size - p < 4) return nullptr;
  const SelectorRow* row = ReaderRow(d[p], d[p + 3]);
  if (!row || !row->layout || (std::strcmp(row->layout, "") != 0 && std::strcmp(row->layout, "E") != 0))
    return nullptr;
  q = p + 4;
  if (row->layout[0] == 'E') {
    const XExpr* arg = nesting < kMaxNesting ? Decode(q, nesting + 1) : nullptr;
    if (!arg) return nullptr;
    q = arg->end;
  }
  return row;
}

// `fn length` of a property read with known operands (p at the function
// code): the row, and in q the position after the argument's end mark
// (which stands before the image's last byte).
const SelectorRow* DecodePropertyLength(uint32_t p, int nesting, uint32_t& q) {
  const CodeStream& cs = rt.code;
  const uint8_t* const d = cs.data;
  if (cs.size - p < 6 || d[p] != kBuiltinFnLength || d[p + 1] != TokObjectProperty) return nullptr;
  const SelectorRow* row = DecodePropertyOperands(p + 2, nesting, q);
  if (!row || q >= cs.size - 1 || d[q] != EndMark) return nullptr;
  ++q;
  return row;
}
// The node of a call with decoded arguments (i's result type, count,
// address and next position set).
const TNode* NewCallNode(const XInstr& i, const XExpr* const* args);
// The node of a numeric field read: of record `number`, or of an element of
// record array `number` when there are subscripts.
const TNode* NewFieldNode(uint8_t type, int16_t number, int16_t field, const XExpr* const* subs, int count);

// Decodes from pos. A pure decoding (nesting > 0) fails at the first token
// that would hand over or call; the others record the hand-over.
XExpr* Decode(uint32_t pos, int nesting) {
  const bool pure = nesting > 0;
  const CodeStream& cs = rt.code;
  const uint8_t* const d = cs.data;
  const uint32_t size = cs.size;
  XExpr& x = gExprs.emplace_back();
  // A failed pure decoding leaves its (emptied) record behind: records
  // decoded inside it after it may still be in use.
  auto fail = [&]() -> XExpr* {
    std::vector<XInstr>().swap(x.code);
    std::vector<const XExpr*>().swap(x.subs);
    return nullptr;
  };
  uint32_t p = pos;
  int n = 0;
  auto emit = [&](uint8_t code, uint32_t at) -> XInstr& {
    XInstr& i = x.code.emplace_back();
    i.code = code;
    i.at = at;
    return i;
  };
  // Decodes `count` pure subscripts from q on (q moves past them); false
  // when one is not pure.
  auto subscripts = [&](uint32_t& q, int count, const XExpr** subs) -> bool {
    for (int s = 0; s < count; ++s) {
      if (!(subs[s] = Decode(q, nesting + 1))) return false;
      q = subs[s]->end;
    }
    return true;
  };
  // Replaces the last instruction (a constant or a scalar) and the operator
  // that follows it by one fused instruction.
  auto fuse = [&](uint8_t op) -> bool {
    if (x.code.empty() || n < 2) return false;
    XInstr& last = x.code.back();
    int which = op == XAdd ? 0 : op == XSub ? 1 : op == XMul ? 2 : -1;
    if (which < 0) return false;
    if (last.code == XConst) last.code = static_cast<uint8_t>(XAddK + which);
    else if (last.code == XVarD) last.code = static_cast<uint8_t>(XAddVD + which);
    else if (last.code == XVarI32) last.code = static_cast<uint8_t>(XAddVI + which);
    else return false;
    return true;
  };
  for (;;) {
    // A token that is the last byte of the stream ends the expression unrun.
    if (static_cast<uint64_t>(p) + 1 >= size) {
      if (p < size) ++p;
      emit(XEnd, p);
      break;
    }
    const uint32_t at = p;
    const uint8_t tok = d[p++];
    bool hand = false;
    switch (tok) {
      case EndMark:
        emit(XEnd, p);
        goto done;
      case TokVariable: {
        if (size - p < 3 || n >= kNumStackSize) { hand = true; break; }
        static constexpr uint8_t kCodes[8] = {0, XVarB, XVarI16, XVarI32, XVarW, XVarL, XVarS, XVarD};
        const uint8_t type = d[p];
        const int16_t number = Read16(d + p + 1);
        // A negative number is never declared: the byte path raises it.
        if (type < kByte || type > kDouble || number < 0) { hand = true; break; }
        XInstr& i = emit(kCodes[type], at);
        i.a = type;
        i.number = number;
        i.off = static_cast<uint32_t>(number) * kWidth[type];
        p += 3;
        ++n;
        break;
      }
      case TokLiteral: {
        if (size - p < 2 || n >= kNumStackSize) { hand = true; break; }
        double v;
        switch (d[p]) {
          case 3: case 5:
            if (size - p < 5) { hand = true; break; }
            v = Read32(d + p + 1);
            p += 5;
            break;
          case 7:
            if (size - p < 9) { hand = true; break; }
            std::memcpy(&v, d + p + 1, 8);
            p += 9;
            break;
          case 1:
            v = d[p + 1];
            p += 2;
            break;
          default:
            hand = true;
            break;
        }
        if (hand) break;
        emit(XConst, at).k = v;
        ++n;
        break;
      }
      case TokParameter: {
        if (size - p < 2 || n >= kNumStackSize) { hand = true; break; }
        const uint8_t kind = d[p];
        const uint8_t slot = d[p + 1];
        if (kind < 1 || kind > 7 || slot >= kSlotsPerFrame) { hand = true; break; }
        XInstr& i = emit(XParam, at);
        i.a = kind;
        i.b = slot;
        p += 2;
        ++n;
        break;
      }
      case TokArrayElement: {
        if (size - p < 3) { hand = true; break; }
        const uint8_t type = d[p];
        if (type < kByte || type > kDouble || n >= kNumStackSize || nesting >= kMaxNesting) { hand = true; break; }
        uint32_t q = p + 3;
        if (q >= size) { hand = true; break; }
        const int count = d[q] == 0 ? 1 : d[q];
        if (count > kMaxDims) { hand = true; break; }
        ++q;
        const XExpr* subs[kMaxDims];
        if (!subscripts(q, count, subs)) { hand = true; break; }
        XInstr& i = emit(XElem, at);
        i.a = type;
        i.b = static_cast<uint8_t>(count);
        i.number = Read16(d + p + 1);
        i.first = static_cast<uint32_t>(x.subs.size());
        for (int s = 0; s < count; ++s) x.subs.push_back(subs[s]);
        p = q;
        ++n;
        break;
      }
      case TokRecordField: {
        // The record number, the form (1: a field), the field type and number.
        if (size - p < 6 || n >= kNumStackSize || d[p + 2] != 1) { hand = true; break; }
        const uint8_t type = d[p + 3];
        if (type < kByte || type > kDouble) { hand = true; break; }
        emit(XField, at).call = NewFieldNode(type, Read16(d + p), Read16(d + p + 4), nullptr, 0);
        p += 6;
        ++n;
        break;
      }
      case TokRecordArrayField: {
        // The record array, its subscripts, the field type and number.
        if (size - p < 3 || n >= kNumStackSize || nesting >= kMaxNesting) { hand = true; break; }
        uint32_t q = p + 2;
        const int count = d[q] == 0 ? 1 : d[q];
        if (count > kMaxDims) { hand = true; break; }
        ++q;
        const XExpr* subs[kMaxDims];
        if (!subscripts(q, count, subs) || q > size || size - q < 3 || d[q] < kByte || d[q] > kDouble) {
          hand = true;
          break;
        }
        emit(XField, at).call = NewFieldNode(d[q], Read16(d + p), Read16(d + q + 1), subs, count);
        p = q + 3;
        ++n;
        break;
      }
      case TokObjectProperty: {
        // The object's type and number and the selector; the reader row
        // reads its own operands. Where they are none or one pure
        // expression, the decoded code goes on after them.
        if (pure || size - p < 4 || n >= kNumStackSize) { hand = true; break; }
        XInstr& i = emit(XProp, at);
        i.a = d[p];
        i.number = Read16(d + p + 1);
        i.b = d[p + 3];
        i.row = ReaderRow(i.a, i.b);
        uint32_t q = 0;
        if (!DecodePropertyOperands(p, nesting, q)) goto done;
        x.code.back().argsDecoded = 1;
        x.code.back().next = q;
        p = q;
        ++n;
        break;
      }
      case TokBuiltin: {
        uint32_t q = 0;
        const SelectorRow* row = pure || n >= kNumStackSize ? nullptr : DecodePropertyLength(p, nesting, q);
        if (!row) { hand = true; break; }
        XInstr& i = emit(XPropLength, at);
        i.a = d[p + 2];
        i.number = Read16(d + p + 3);
        i.b = d[p + 5];
        i.row = row;
        i.next = q;
        p = q;
        ++n;
        break;
      }
      case TokCallFunction: {
        if (pure || size - p < 6) { hand = true; break; }
        XInstr& i = emit(XCall, at);
        i.a = d[p];
        i.b = d[p + 1];
        i.address = static_cast<uint32_t>(Read32(d + p + 2));
        // Number arguments whose expressions decode purely are read here;
        // any other list is read by the byte path at every call.
        uint32_t q = p + 6;
        bool decoded = i.b <= kSlotsPerFrame && nesting < kMaxNesting;
        const XExpr* args[kSlotsPerFrame];
        for (int k = 0; decoded && k < i.b; ++k) {
          if (q >= size || d[q] == 9 || d[q] >= 13) { decoded = false; break; }
          args[k] = Decode(q + 1, nesting + 1);
          if (!args[k] || args[k]->depth < 1) { decoded = false; break; }
          q = args[k]->end;
        }
        if (!decoded || n >= kNumStackSize) {
          // The position after the call is known only at run time.
          i.argsDecoded = 0;
          goto done;
        }
        x.code.back().argsDecoded = 1;
        x.code.back().next = q;
        x.code.back().markAfter = q < size && d[q] == kContinueMark;
        x.code.back().call = NewCallNode(x.code.back(), args);
        p = q;
        ++n;
        break;
      }
#define TAILRUN_BINARY(tok, code)  \
  case tok:                        \
    if (n < 2) { hand = true; break; } \
    if (!fuse(code)) emit(code, at); \
    --n;                           \
    break;
      TAILRUN_BINARY(OpAdd, XAdd)
      TAILRUN_BINARY(OpSubtract, XSub)
      TAILRUN_BINARY(OpMultiply, XMul)
      TAILRUN_BINARY(OpDivide, XDiv)
      TAILRUN_BINARY(OpEqual, XEq)
      TAILRUN_BINARY(OpNotEqual, XNe)
      TAILRUN_BINARY(OpGreater, XGt)
      TAILRUN_BINARY(OpLess, XLt)
      TAILRUN_BINARY(OpGreaterEqual, XGe)
      TAILRUN_BINARY(OpLessEqual, XLe)
      TAILRUN_BINARY(OpAnd, XAnd)
      TAILRUN_BINARY(OpOr, XOr)
      TAILRUN_BINARY(OpXor, XXor)
      TAILRUN_BINARY(OpModulo, XMod)
#undef TAILRUN_BINARY
      case OpNegate:
        if (n == 0) { hand = true; break; }
        emit(XNeg, at);
        break;
      default:
        hand = true;
        break;
    }
    if (hand) {
      if (pure) return fail();
      emit(XHand, at);
      break;
    }
  }
done:
  x.end = p;
  x.depth = n;
  x.pure = true;
  bool tree = x.depth >= 1;
  for (const XInstr& i : x.code) {
    if (i.code == XHand || i.code == XCall || i.code == XProp || i.code == XPropLength) x.pure = false;
    // A call in a tree gives a number and returns to the byte after its
    // arguments, which needs no check.
    if (i.code == XHand || i.code == XProp || i.code == XPropLength ||
        (i.code == XCall && (!i.argsDecoded || i.markAfter || i.a == 0 || i.a == 9)))
      tree = false;
  }
  if (x.pure || tree) {
    x.tree = BuildTree(x);
    // Too deep for a tree: a sub-expression stays with the byte path, any
    // other runs through the instruction loop.
    if (!x.tree) {
      if (pure) return fail();
      x.pure = false;
    }
  }
  gInstructions += x.code.size();
  return &x;
}

// A numeric scalar of type T straight from its pool (number not negative,
// off its byte offset): one compare and one load.
template <uint8_t T>
inline double LoadScalar(const XInstr& i) {
  const std::vector<uint8_t>& pool = rt.storage.numScalars[T];
  constexpr size_t w = kWidth[T];
  if (i.off + w > pool.size()) Storage::RaiseUndeclared(T, i.number);
  return Storage::LoadNumber(pool.data() + i.off, T);
}

inline bool LoadParam(uint8_t kind, uint8_t slot, double& v) {
  const int32_t f = rt.frames.depth - 1;
  if (f < 0) return false;
  const size_t s = SlotIndex(f, slot);
  const std::vector<double>& args = rt.frames.numericArgs;
  const double x = s < args.size() ? args[s] : 0.0;
  switch (kind) {
    case 3: case 5: v = RoundedTo32(x); break;
    case 6: case 7: v = x; break;
    case 1: v = static_cast<uint8_t>(Round32(x)); break;
    case 2: v = static_cast<int16_t>(Round32(x)); break;
    default: v = static_cast<uint16_t>(Round32(x)); break;
  }
  return true;
}

inline double Checked(double r, double a, double b) {
  if (!std::isfinite(r)) CheckArithmetic(r, a, b);
  return r;
}

// The instructions every evaluation shares; HAND is what a run-time
// hand-over does.
#define TAILRUN_COMMON_CASES(HAND)                                                  \
  case XVarD: num[n++] = LoadScalar<kDouble>(*ip); continue;                 \
  case XVarI32: num[n++] = LoadScalar<kInt32>(*ip); continue;                \
  case XVarL: num[n++] = LoadScalar<kLong>(*ip); continue;                   \
  case XVarB: num[n++] = LoadScalar<kByte>(*ip); continue;                   \
  case XVarI16: num[n++] = LoadScalar<kInt16>(*ip); continue;                \
  case XVarW: num[n++] = LoadScalar<kWord>(*ip); continue;                   \
  case XVarS: num[n++] = LoadScalar<kSingle>(*ip); continue;                 \
  case XConst: num[n++] = ip->k; continue;                                          \
  case XField: num[n++] = Unbox(ip->call->fn(ip->call)); continue;                  \
  case XParam:                                                                      \
    if (!LoadParam(ip->a, ip->b, num[n])) HAND;                                              \
    ++n;                                                                            \
    continue;                                                                       \
  case XElem: {                                                                     \
    double subs[kMaxDims];                                                          \
    const XExpr* const* sx = x.subs.data() + ip->first;                             \
    for (int s = 0; s < ip->b; ++s) subs[s] = RunPure(*sx[s]);                      \
    Storage& st = rt.storage;                                                       \
    num[n] = st.LoadNumElement(ip->a, st.ElementIndex(ip->a, ip->number, subs, ip->b)); \
    ++n;                                                                            \
    continue;                                                                       \
  }                                                                                 \
  case XAdd: num[n - 2] = Checked(num[n - 2] + num[n - 1], num[n - 2], num[n - 1]); --n; continue; \
  case XSub: num[n - 2] = Checked(num[n - 2] - num[n - 1], num[n - 2], num[n - 1]); --n; continue; \
  case XMul: num[n - 2] = Checked(num[n - 2] * num[n - 1], num[n - 2], num[n - 1]); --n; continue; \
  case XDiv:                                                                        \
    if (num[n - 1] == 0) HAND;                                                      \
    num[n - 2] = Checked(num[n - 2] / num[n - 1], num[n - 2], num[n - 1]);          \
    --n;                                                                            \
    continue;                                                                       \
  case XEq: num[n - 2] = num[n - 2] == num[n - 1] ? -1.0 : 0.0; --n; continue;      \
  case XNe: num[n - 2] = num[n - 2] != num[n - 1] ? -1.0 : 0.0; --n; continue;      \
  case XGt: num[n - 2] = num[n - 2] > num[n - 1] ? -1.0 : 0.0; --n; continue;       \
  case XLt: num[n - 2] = num[n - 2] < num[n - 1] ? -1.0 : 0.0; --n; continue;       \
  case XGe: num[n - 2] = num[n - 2] >= num[n - 1] ? -1.0 : 0.0; --n; continue;      \
  case XLe: num[n - 2] = num[n - 2] <= num[n - 1] ? -1.0 : 0.0; --n; continue;      \
  case XAnd: num[n - 2] = Round32(num[n - 2]) & Round32(num[n - 1]); --n; continue; \
  case XOr: num[n - 2] = Round32(num[n - 2]) | Round32(num[n - 1]); --n; continue;  \
  case XXor: num[n - 2] = Round32(num[n - 2]) ^ Round32(num[n - 1]); --n; continue; \
  case XMod: {                                                                      \
    const int32_t a = Round32(num[n - 2]);                                          \
    const int32_t b = Round32(num[n - 1]);                                          \
    if (b == 0) RaiseIntZeroDivide();                                               \
    num[n - 2] = b == -1 ? 0 : a % b;                                               \
    --n;                                                                            \
    continue;                                                                       \
  }                                                                                 \
  case XNeg: num[n - 1] = -num[n - 1]; continue;                                    \
  case XAddK: num[n - 1] = Checked(num[n - 1] + ip->k, num[n - 1], ip->k); continue; \
  case XSubK: num[n - 1] = Checked(num[n - 1] - ip->k, num[n - 1], ip->k); continue; \
  case XMulK: num[n - 1] = Checked(num[n - 1] * ip->k, num[n - 1], ip->k); continue; \
  case XAddVD: { const double b = LoadScalar<kDouble>(*ip); num[n - 1] = Checked(num[n - 1] + b, num[n - 1], b); continue; } \
  case XSubVD: { const double b = LoadScalar<kDouble>(*ip); num[n - 1] = Checked(num[n - 1] - b, num[n - 1], b); continue; } \
  case XMulVD: { const double b = LoadScalar<kDouble>(*ip); num[n - 1] = Checked(num[n - 1] * b, num[n - 1], b); continue; } \
  case XAddVI: { const double b = LoadScalar<kInt32>(*ip); num[n - 1] = Checked(num[n - 1] + b, num[n - 1], b); continue; } \
  case XSubVI: { const double b = LoadScalar<kInt32>(*ip); num[n - 1] = Checked(num[n - 1] - b, num[n - 1], b); continue; } \
  case XMulVI: { const double b = LoadScalar<kInt32>(*ip); num[n - 1] = Checked(num[n - 1] * b, num[n - 1], b); continue; }



// kPar: a numeric parameter of a 32-bit kind (3, 5: rounded) or of a
// floating kind (6, 7); its slot in `number`, 1 in `off` for a floating one.
// kDblK, kI32K (right operands only): a double or 32-bit scalar times a
// constant, the multiplication checked where the operand is read (as its
// own node would check it).
// kI16, kSgl: a 16-bit integer or single scalar, widened where it is read.
enum OperandMode { kSub, kDbl, kI32, kConst, kPar, kI16, kSgl, kDblK, kI32K };
constexpr int kModes = 7;       // left operands
constexpr int kRightModes = 9;  // right operands

// A numeric parameter slot (below 11, checked when decoded) of the running
// frame. A frame within Frames::room lies inside the buffer; another (or
// no frame at all) takes the checked read.
[[gnu::noinline]] double ParamSlotOutsideRoom(int32_t f, int slot) {
  if (f < 0) RaiseNoFrame();
  const size_t s = SlotIndex(f, slot);
  const std::vector<double>& args = rt.frames.numericArgs;
  return s < args.size() ? args[s] : 0.0;
}

[[gnu::always_inline]] inline double ParamSlot(int slot) {
  const Frames& fr = rt.frames;
  const int32_t f = fr.depth - 1;
  if (static_cast<uint32_t>(f) < static_cast<uint32_t>(fr.room)) [[likely]]
    return fr.numericArgs.data()[SlotIndex(f, slot)];
  return ParamSlotOutsideRoom(f, slot);
}

template <int M>
[[gnu::always_inline]] inline double Operand(const TNode* t, int side) {
  if constexpr (M == kSub) {
    return Unbox(t->c[side]->fn(t->c[side]));
  } else if constexpr (M == kDbl) {
    const std::vector<uint8_t>& pool = rt.storage.numScalars[kDouble];
    if (t->off[side] + 8 > pool.size()) Storage::RaiseUndeclared(kDouble, t->number[side]);
    double v;
    std::memcpy(&v, pool.data() + t->off[side], 8);
    return v;
  } else if constexpr (M == kI32) {
    const std::vector<uint8_t>& pool = rt.storage.numScalars[kInt32];
    if (t->off[side] + 4 > pool.size()) Storage::RaiseUndeclared(kInt32, t->number[side]);
    int32_t v;
    std::memcpy(&v, pool.data() + t->off[side], 4);
    return v;
  } else if constexpr (M == kI16 || M == kSgl) {
    constexpr uint8_t T = M == kI16 ? kInt16 : kSingle;
    const std::vector<uint8_t>& pool = rt.storage.numScalars[T];
    if (t->off[side] + kWidth[T] > pool.size()) Storage::RaiseUndeclared(T, t->number[side]);
    return Storage::LoadNumber(pool.data() + t->off[side], T);
  } else if constexpr (M == kPar) {
    const double x = ParamSlot(t->number[side]);
    return t->off[side] ? x : RoundedTo32(x);
  } else if constexpr (M == kDblK || M == kI32K) {
    const double v = Operand<M == kDblK ? kDbl : kI32>(t, side);
    return Checked(v * t->k[side], v, t->k[side]);
  } else {
    return t->k[side];
  }
}

// Operators in the order of XAdd .. XMod.
template <int OP>
inline double Apply(double a, double b) {
  switch (OP) {
    case 0: return Checked(a + b, a, b);
    case 1: return Checked(a - b, a, b);
    case 2: return Checked(a * b, a, b);
    case 3:
      if (b == 0) [[unlikely]] RaiseDivisionByZero(a);
      return Checked(a / b, a, b);
    case 4: return a == b ? -1.0 : 0.0;
    case 5: return a != b ? -1.0 : 0.0;
    case 6: return a > b ? -1.0 : 0.0;
    case 7: return a < b ? -1.0 : 0.0;
    case 8: return a >= b ? -1.0 : 0.0;
    case 9: return a <= b ? -1.0 : 0.0;
    case 10: return Round32(a) & Round32(b);
    case 11: return Round32(a) | Round32(b);
    case 12: return Round32(a) ^ Round32(b);
    default: {
      const int32_t x = Round32(a);
      const int32_t y = Round32(b);
      if (y == 0) RaiseIntZeroDivide();
      return y == -1 ? 0 : x % y;
    }
  }
}

// and, or, xor (operators 10 .. 12) as the integer they give.
template <int OP, int L, int R>
TAILRUN_NODE_CALL int32_t Bitwise(const TNode* t) {
  const double a = Operand<L>(t, 0);
  int32_t x, y;
  if constexpr (R == kConst) {
    // The constant was rounded when the tree was built (BuildTree keeps
    // this form for constants in range only).
    x = Round32(a);
    y = static_cast<int32_t>(t->off[1]);
  } else {
    // Both operands are evaluated before either is rounded.
    const double b = Operand<R>(t, 1);
    x = Round32(a);
    y = Round32(b);
  }
  return OP == 10 ? x & y : OP == 11 ? x | y : x ^ y;
}

template <int OP, int L, int R>
TAILRUN_NODE_CALL NodeValue Binary(const TNode* t) {
  if constexpr (OP >= 10 && OP <= 12) {
    return Box(Bitwise<OP, L, R>(t));
  } else if constexpr ((OP == 0 || OP == 1) && (R == kDblK || R == kI32K)) {
    // a + v * k, a - v * k: a finite sum or difference has finite operands,
    // so one check at the end stands for the product's and its own; where
    // it fails, the product's check comes first, as apart.
    const double a = Operand<L>(t, 0);
    const double v = Operand<R == kDblK ? kDbl : kI32>(t, 1);
    const double p = v * t->k[1];
    const double r = OP == 0 ? a + p : a - p;
    if (!std::isfinite(r)) [[unlikely]] {
      Checked(p, v, t->k[1]);
      return Box(Checked(r, a, p));
    }
    return Box(r);
  } else {
    const double a = Operand<L>(t, 0);
    const double b = Operand<R>(t, 1);
    return Box(Apply<OP>(a, b));
  }
}


// The comparisons (operators 4 .. 9) as truth values: the operands as
// Binary reads them, the test as Apply makes it.
template <int OP, int L, int R>
TAILRUN_NODE_CALL bool Compare(const TNode* t) {
  const double a = Operand<L>(t, 0);
  const double b = Operand<R>(t, 1);
  switch (OP) {
    case 4: return a == b;
    case 5: return a != b;
    case 6: return a > b;
    case 7: return a < b;
    case 8: return a >= b;
    default: return a <= b;
  }
}

// The node functions of one operator for every pair of operand kinds, for
// the tables below (F: Compare, Bitwise or Binary).
#define TAILRUN_MODES(F, OP, L)                                                                  \
  {&F<OP, L, 0>, &F<OP, L, 1>, &F<OP, L, 2>, &F<OP, L, 3>, &F<OP, L, 4>, &F<OP, L, 5>, &F<OP, L, 6>, \
   &F<OP, L, 7>, &F<OP, L, 8>}
#define TAILRUN_ROW(F, OP)                                                                         \
  {TAILRUN_MODES(F, OP, 0), TAILRUN_MODES(F, OP, 1), TAILRUN_MODES(F, OP, 2), TAILRUN_MODES(F, OP, 3), \
   TAILRUN_MODES(F, OP, 4), TAILRUN_MODES(F, OP, 5), TAILRUN_MODES(F, OP, 6)}
const TestFn kCompare[6][kModes][kRightModes] = {TAILRUN_ROW(Compare, 4), TAILRUN_ROW(Compare, 5),
                                                 TAILRUN_ROW(Compare, 6), TAILRUN_ROW(Compare, 7),
                                                 TAILRUN_ROW(Compare, 8), TAILRUN_ROW(Compare, 9)};
const WholeFn kBitwise[3][kModes][kRightModes] = {TAILRUN_ROW(Bitwise, 10), TAILRUN_ROW(Bitwise, 11),
                                                  TAILRUN_ROW(Bitwise, 12)};
constexpr int kTreeOps = 14;
const NodeFn kBinary[kTreeOps][kModes][kRightModes] = {
    TAILRUN_ROW(Binary, 0),  TAILRUN_ROW(Binary, 1),  TAILRUN_ROW(Binary, 2),  TAILRUN_ROW(Binary, 3),
    TAILRUN_ROW(Binary, 4),  TAILRUN_ROW(Binary, 5),  TAILRUN_ROW(Binary, 6),  TAILRUN_ROW(Binary, 7),
    TAILRUN_ROW(Binary, 8),  TAILRUN_ROW(Binary, 9),  TAILRUN_ROW(Binary, 10), TAILRUN_ROW(Binary, 11),
    TAILRUN_ROW(Binary, 12), TAILRUN_ROW(Binary, 13)};
#undef TAILRUN_ROW
#undef TAILRUN_MODES

template <uint8_t T>
TAILRUN_NODE_CALL NodeValue LoadNode(const TNode* t) {
  const std::vector<uint8_t>& pool = rt.storage.numScalars[T];
  if (t->off[0] + kWidth[T] > pool.size()) Storage::RaiseUndeclared(T, t->number[0]);
  return Box(Storage::LoadNumber(pool.data() + t->off[0], T));
}

TAILRUN_NODE_CALL NodeValue ConstNode(const TNode* t) { return Box(t->k[0]); }

TAILRUN_NODE_CALL NodeValue NegNode(const TNode* t) { return Box(-Unbox(t->c[0]->fn(t->c[0]))); }

template <uint8_t K>
TAILRUN_NODE_CALL NodeValue ParamNode(const TNode* t) {
  const double x = ParamSlot(t->b);
  switch (K) {
    case 3: case 5: return Box(RoundedTo32(x));
    case 6: case 7: return Box(x);
    case 1: return Box(static_cast<uint8_t>(Round32(x)));
    case 2: return Box(static_cast<int16_t>(Round32(x)));
    default: return Box(static_cast<uint16_t>(Round32(x)));
  }
}

TAILRUN_NODE_CALL NodeValue ElemNode(const TNode* t) {
  double subs[kMaxDims];
  for (int s = 0; s < t->b; ++s) subs[s] = Unbox(t->list[s]->fn(t->list[s]));
  Storage& st = rt.storage;
  return Box(st.LoadNumElement(t->a, st.ElementIndex(t->a, t->array, subs, t->b)));
}

// The integer type (1..5) of a node that loads a lone integer scalar, else 0.
uint8_t IndexType(const TNode* s) {
  static constexpr NodeFn kLoads[6] = {nullptr, &LoadNode<kByte>, &LoadNode<kInt16>, &LoadNode<kInt32>,
                                       &LoadNode<kWord>, &LoadNode<kLong>};
  for (uint8_t type = kByte; type <= kLong; ++type)
    if (s->fn == kLoads[type]) return type;
  return 0;
}

// A subscript: a lone 32-bit or 16-bit scalar is read in place, anything
// else called.
inline double Subscript(const TNode* s) {
  if (s->fn == &LoadNode<kInt32>) return IndexScalar(kInt32, s->off[0], s->number[0]);
  if (s->fn == &LoadNode<kInt16>) return IndexScalar(kInt16, s->off[0], s->number[0]);
  return Unbox(s->fn(s));
}

// The same when every subscript (one or two) is a lone integer scalar, whose
// value needs no truncation: their offsets, numbers and types in off,
// number and subType.
template <uint8_t T, int N>
TAILRUN_NODE_CALL NodeValue ElemVars(const TNode* t) {
  const int64_t off = ScalarSubscriptOffset(t->descriptor, T, t->array, N, t->off, t->number, t->subType);
  return Box(Storage::LoadNumber(ElementBytes(T, off), T));
}

// A numeric element of type T of an array whose number lies in the table:
// the position computed as Storage::ElementIndex does, with the descriptor
// found at decoding.
template <uint8_t T>
TAILRUN_NODE_CALL NodeValue ElemNumeric(const TNode* t) {
  double subs[kMaxDims];
  const int n = t->b;
  for (int s = 0; s < n; ++s) subs[s] = Subscript(t->list[s]);
  const int64_t off = NumericElementOffset(t->descriptor, T, t->array, subs, n);
  return Box(Storage::LoadNumber(ElementBytes(T, off), T));
}

// A numeric field of type T of record t->array (field t->number[0]), as the
// byte reading reads it.
template <uint8_t T>
TAILRUN_NODE_CALL NodeValue FieldNode(const TNode* t) {
  RecordVar& r = EntryRecord(t->array);
  const int64_t off = FieldOffsetAt(*t->place, t->array, r, t->number[0]);
  return Box(Storage::LoadNumber(FieldBytes(r, off, kWidth[T]), T));
}

// The same in an element of record array t->array (t->b subscripts): the
// element's entry rounded from the subscripts' sum.
template <uint8_t T>
TAILRUN_NODE_CALL NodeValue ElementFieldNode(const TNode* t) {
  Records& rs = rt.records;
  int64_t entry;
  if (t->b == 1) {
    const double sub = Subscript(t->list[0]);
    entry = rs.ElementRounded(t->array, &sub, 1).entry;
  } else {
    double subs[kMaxDims];
    for (int s = 0; s < t->b; ++s) subs[s] = Subscript(t->list[s]);
    entry = rs.ElementRounded(t->array, subs, t->b).entry;
  }
  RecordVar& r = EntryRecord(entry);
  const int64_t off = FieldOffsetAt(*t->place, entry, r, t->number[0]);
  return Box(Storage::LoadNumber(FieldBytes(r, off, kWidth[T]), T));
}

// The same when the one subscript is a lone integer scalar (its type in
// subType[0], its offset and number in off[1] and number[1]): its value
// needs no rounding, and the entry is found in integers.
template <uint8_t T>
TAILRUN_NODE_CALL NodeValue ElementFieldVarNode(const TNode* t) {
  const int64_t entry = RecordEntryAt(t->array, IndexScalar(t->subType[0], t->off[1], t->number[1]), true);
  RecordVar& r = EntryRecord(entry);
  const int64_t off = FieldOffsetAt(*t->place, entry, r, t->number[0]);
  return Box(Storage::LoadNumber(FieldBytes(r, off, kWidth[T]), T));
}

// Several numbers left at the end: all are read, the first is the value.
TAILRUN_NODE_CALL NodeValue SequenceNode(const TNode* t) {
  const NodeValue first = t->list[0]->fn(t->list[0]);
  for (int s = 1; s < t->b; ++s) t->list[s]->fn(t->list[s]);
  return first;
}

struct Opnd {
  int mode = kConst;
  int depth = 0;  // the levels of nodes it stands for (0: an operand read in place)
  const TNode* node = nullptr;
  uint32_t off = 0;
  int16_t number = 0;
  double k = 0;
};

TNode& NewNode(NodeFn fn) {
  TNode& t = gNodes.emplace_back();
  t.fn = fn;
  return t;
}

const TNode* NewCallNode(const XInstr& i, const XExpr* const* args) {
  const bool inImage = uint64_t{i.address} + 4 <= rt.code.size;
  TNode& t = NewNode(BodyCallNodeFn(inImage, i.b));
  t.a = i.a;
  t.b = i.b;
  t.off[0] = i.address;
  t.off[1] = i.next;
  std::vector<const TNode*>& l = gLists.emplace_back();
  for (int k = 0; k < i.b; ++k) l.push_back(args[k]->tree);
  t.list = l.data();
  return &t;
}

const TNode* NewFieldNode(uint8_t type, int16_t number, int16_t field, const XExpr* const* subs, int count) {
#define TAILRUN_FIELDS(F) {nullptr, &F<kByte>, &F<kInt16>, &F<kInt32>, &F<kWord>, &F<kLong>, &F<kSingle>, &F<kDouble>}
  static constexpr NodeFn kFields[3][8] = {TAILRUN_FIELDS(FieldNode), TAILRUN_FIELDS(ElementFieldNode),
                                           TAILRUN_FIELDS(ElementFieldVarNode)};
#undef TAILRUN_FIELDS
  TNode& t = NewNode(kFields[count > 0][type]);
  t.a = type;
  t.b = static_cast<uint8_t>(count);
  t.array = number;
  t.number[0] = field;
  t.place = NewFieldPlace();
  if (count > 0) {
    std::vector<const TNode*>& l = gLists.emplace_back();
    for (int s = 0; s < count; ++s) l.push_back(subs[s]->tree);
    t.list = l.data();
  }
  if (count == 1 && IsScalarSubscript(*subs[0], t.off[1], t.number[1], t.subType[0])) t.fn = kFields[2][type];
  return &t;
}

const TNode* Materialize(const Opnd& o) {
  switch (o.mode) {
    case kSub: return o.node;
    case kDbl: { TNode& t = NewNode(&LoadNode<kDouble>); t.off[0] = o.off; t.number[0] = o.number; return &t; }
    case kI32: { TNode& t = NewNode(&LoadNode<kInt32>); t.off[0] = o.off; t.number[0] = o.number; return &t; }
    case kI16: { TNode& t = NewNode(&LoadNode<kInt16>); t.off[0] = o.off; t.number[0] = o.number; return &t; }
    case kSgl: { TNode& t = NewNode(&LoadNode<kSingle>); t.off[0] = o.off; t.number[0] = o.number; return &t; }
    case kPar: {
      TNode& t = NewNode(o.off ? &ParamNode<kDouble> : &ParamNode<kInt32>);
      t.a = o.off ? kDouble : kInt32;
      t.b = static_cast<uint8_t>(o.number);
      return &t;
    }
    case kDblK: case kI32K: {
      const bool dbl = o.mode == kDblK;
      TNode& t = NewNode(dbl ? &Binary<2, kDbl, kConst> : &Binary<2, kI32, kConst>);
      t.off[0] = o.off;
      t.number[0] = o.number;
      t.k[1] = o.k;
      return &t;
    }
    default: { TNode& t = NewNode(&ConstNode); t.k[0] = o.k; return &t; }
  }
}

void SetOperand(TNode& t, int side, const Opnd& o) {
  t.c[side] = o.node;
  t.off[side] = o.off;
  t.number[side] = o.number;
  t.k[side] = o.k;
}

// The nodes of a tree call one another: a tree is built only up to this
// many levels, so that its evaluation stays within the stack's reserve (the
// stack is checked where calls enter bodies, not at every node). Nested
// subscripts and arguments are trees of their own, at most kMaxNesting deep.
// A deeper expression runs through the instruction loop.
constexpr int kMaxTreeDepth = 256;

const TNode* BuildTree(const XExpr& x) {
  std::vector<Opnd> st;
  int deepest = 0;
  auto sub = [&](const TNode* node, int depth = 1) {
    Opnd o;
    o.mode = kSub;
    o.node = node;
    o.depth = depth;
    deepest = std::max(deepest, depth);
    st.push_back(o);
  };
  auto binary = [&](int op, Opnd a, Opnd b) {
    if (op == 2 && (a.mode == kDbl || a.mode == kI32) && b.mode == kConst) {
      // A scalar times a constant stays an operand: the node that takes it
      // multiplies where it reads it.
      a.mode = a.mode == kDbl ? kDblK : kI32K;
      a.k = b.k;
      st.push_back(a);
      return;
    }
    if (a.mode == kDblK || a.mode == kI32K) {
      a.node = Materialize(a);
      a.mode = kSub;
      a.depth = 1;
    }
    if (op >= 10 && op <= 12 && b.mode == kConst) {
      // and, or, xor: a constant in range is rounded here, once; any other
      // is rounded (and refused) where the operator runs.
      if (b.k >= -2147483648.0 && b.k <= 2147483647.0) {
        b.off = static_cast<uint32_t>(Round32Checked(b.k));
      } else {
        b.node = Materialize(b);
        b.mode = kSub;
        b.depth = 1;
      }
    }
    TNode& t = NewNode(kBinary[op][a.mode][b.mode]);
    if (op >= 4 && op <= 9) t.test = kCompare[op - 4][a.mode][b.mode];
    if (op >= 10 && op <= 12) t.whole = kBitwise[op - 10][a.mode][b.mode];
    SetOperand(t, 0, a);
    SetOperand(t, 1, b);
    sub(&t, 1 + std::max(a.depth, b.depth));
  };
  for (const XInstr& i : x.code) {
    switch (i.code) {
      case XVarD: case XVarI32: case XVarI16: case XVarS: {
        Opnd o;
        o.mode = i.code == XVarD ? kDbl : i.code == XVarI32 ? kI32 : i.code == XVarI16 ? kI16 : kSgl;
        o.off = i.off;
        o.number = i.number;
        st.push_back(o);
        break;
      }
      case XVarB: case XVarW: case XVarL: {
        static constexpr NodeFn kLoads[8] = {nullptr, &LoadNode<kByte>, &LoadNode<kInt16>, nullptr,
                                             &LoadNode<kWord>, &LoadNode<kLong>, &LoadNode<kSingle>, nullptr};
        TNode& t = NewNode(kLoads[i.a]);
        t.off[0] = i.off;
        t.number[0] = i.number;
        sub(&t);
        break;
      }
      case XConst: {
        Opnd o;
        o.k = i.k;
        st.push_back(o);
        break;
      }
      case XParam: {
        if (i.a == kInt32 || i.a == kLong || i.a == kSingle || i.a == kDouble) {
          Opnd o;
          o.mode = kPar;
          o.off = i.a >= kSingle;
          o.number = i.b;
          st.push_back(o);
          break;
        }
        static constexpr NodeFn kParams[8] = {nullptr, &ParamNode<1>, &ParamNode<2>, &ParamNode<3>,
                                              &ParamNode<4>, &ParamNode<5>, &ParamNode<6>, &ParamNode<7>};
        TNode& t = NewNode(kParams[i.a]);
        t.a = i.a;
        t.b = i.b;
        sub(&t);
        break;
      }
      case XElem: {
        static constexpr NodeFn kElems[8] = {nullptr, &ElemNumeric<kByte>, &ElemNumeric<kInt16>,
                                             &ElemNumeric<kInt32>, &ElemNumeric<kWord>, &ElemNumeric<kLong>,
                                             &ElemNumeric<kSingle>, &ElemNumeric<kDouble>};
        const bool inTable = i.number >= 0 && i.number < kArrayTableSize;
        TNode& t = NewNode(inTable ? kElems[i.a] : &ElemNode);
        t.a = i.a;
        t.b = i.b;
        t.array = i.number;
        if (inTable) t.descriptor = &rt.storage.descriptors[i.a][i.number];
        std::vector<const TNode*>& l = gLists.emplace_back();
        for (int s = 0; s < i.b; ++s) l.push_back(x.subs[i.first + s]->tree);
        t.list = l.data();
        bool vars = inTable && i.b <= 2;
        for (int s = 0; vars && s < i.b; ++s) vars = IndexType(l[s]) != 0;
        if (vars) {
#define TAILRUN_ELEMS(N) {nullptr, &ElemVars<kByte, N>, &ElemVars<kInt16, N>, &ElemVars<kInt32, N>, \
                          &ElemVars<kWord, N>, &ElemVars<kLong, N>, &ElemVars<kSingle, N>, &ElemVars<kDouble, N>}
          static constexpr NodeFn kVars[2][8] = {TAILRUN_ELEMS(1), TAILRUN_ELEMS(2)};
#undef TAILRUN_ELEMS
          t.fn = kVars[i.b - 1][i.a];
          for (int s = 0; s < i.b; ++s) {
            t.off[s] = l[s]->off[0];
            t.number[s] = l[s]->number[0];
            t.subType[s] = IndexType(l[s]);
          }
        }
        sub(&t);
        break;
      }
      case XNeg: {
        const int depth = st.back().depth;
        const TNode* a = Materialize(st.back());
        st.pop_back();
        TNode& t = NewNode(&NegNode);
        t.c[0] = a;
        sub(&t, 2 + depth);
        break;
      }
      case XAddK: case XSubK: case XMulK: case XAddVD: case XSubVD: case XMulVD:
      case XAddVI: case XSubVI: case XMulVI: {
        const int k = i.code - XAddK;
        Opnd b;
        b.mode = k < 3 ? kConst : k < 6 ? kDbl : kI32;
        b.k = i.k;
        b.off = i.off;
        b.number = i.number;
        const Opnd a = st.back();
        st.pop_back();
        binary(k % 3, a, b);
        break;
      }
      case XCall:
      case XField:
        sub(i.call);
        break;
      case XEnd:
        break;
      default: {  // XAdd .. XMod
        const Opnd b = st.back();
        st.pop_back();
        const Opnd a = st.back();
        st.pop_back();
        binary(i.code - XAdd, a, b);
        break;
      }
    }
  }
  if (deepest >= kMaxTreeDepth) return nullptr;
  if (st.empty()) {
    Opnd zero;
    return Materialize(zero);
  }
  if (st.size() == 1) return Materialize(st[0]);
  TNode& t = NewNode(&SequenceNode);
  std::vector<const TNode*>& l = gLists.emplace_back();
  for (const Opnd& o : st) l.push_back(Materialize(o));
  t.b = static_cast<uint8_t>(l.size());
  t.list = l.data();
  return &t;
}

// `fn length` of a property read: the reader row runs on an evaluation of
// its own, as the token loop runs it inside the function's argument, and
// the text that evaluation ends with is measured ("" for a number or for
// nothing pushed).
[[gnu::noinline]] double PropertyLength(const XInstr& i) {
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  CodeStream& cs = rt.code;
  cs.pos = i.at + 7;
  Eval e;
  {
    const DecodedArgumentScope decodedArguments;
    RunReaderRow(*static_cast<const SelectorRow*>(i.row), i.a, i.number, i.b, e);
  }
  if (cs.pos != i.next - 1) return static_cast<double>(FinishTextEvaluation(e).size());
  cs.pos = i.next;
  return e.kind == 1 && e.LiveStrings() > 0 ? static_cast<double>(e.Str(0).size()) : 0.0;
}

}  // namespace

uint8_t RunExpression(const XExpr& x, double& numOut, std::string* strOut) {
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  CodeStream& cs = rt.code;
  if (x.tree && x.depth >= 1) {
    numOut = RunPure(x);
    cs.pos = x.end;
    return 0;
  }
  double num[kNumStackSize + 1];
  num[0] = 0.0;  // the full loop reads entry 0 as the result even when it was popped
  int n = 0;
  const XInstr* ip = x.code.data();
  uint32_t handAt;
  for (;; ++ip) {
    switch (ip->code) {
      TAILRUN_COMMON_CASES(goto hand)
      case XEnd:
        cs.pos = ip->at;
        numOut = n > 0 ? num[0] : 0.0;
        return n > 0 ? 0 : 1;
      case XHand:
        goto hand;
      case XProp: {
        // The reader as the token loop calls it, on an evaluation of its
        // own: a number joins the pending ones, a text goes on in the full
        // loop, nothing pushed leaves the pending numbers as they are.
        cs.pos = ip->at + 5;
        Eval e;
        {
          const DecodedArgumentScope decodedArguments;
          if (ip->row) RunReaderRow(*static_cast<const SelectorRow*>(ip->row), ip->a, ip->number, ip->b, e);
          else PropertyReader(ip->a, ip->number, ip->b, e);
        }
        if (e.nstr > 0) return ContinueWithText(num, n, e.Str(0), numOut, strOut);
        if (e.nnum > 0) num[n++] = e.num[0];
        if (e.nnum == 0 || !ip->argsDecoded || cs.pos != ip->next) {
          handAt = cs.pos;
          goto handAtPos;
        }
        continue;
      }
      case XPropLength:
        num[n++] = PropertyLength(*ip);
        if (cs.pos != ip->next) {
          handAt = cs.pos;
          goto handAtPos;
        }
        continue;
      case XCall: {
        if (ip->argsDecoded) {
          ip->call->fn(ip->call);
        } else {
          cs.pos = ip->at + 7;
          ReadArguments(ip->b);
          EnterDecodedBody(ip->address, ip->body);
        }
        const FunctionResults& fr = rt.results;
        if (ip->a == 0 || (ip->a == 9 && fr.isText0)) return ContinueAfterTextResult(num, n, numOut, strOut);
        if (n >= kNumStackSize) RaiseEvalStackFull(false);
        num[n++] = fr.num[0];
        // A body entered with decoded arguments returns to the position
        // after them, whose byte is known.
        if (!ip->argsDecoded || ip->markAfter) ContinuationCheck();
        if (!ip->argsDecoded || cs.pos != ip->next) {
          handAt = cs.pos;
          goto handAtPos;
        }
        continue;
      }
      default:
        continue;
    }
  }
hand:
  handAt = ip->at;
handAtPos:
  cs.pos = handAt;
  return ContinueExpression(num, n, numOut, strOut);
}

#undef TAILRUN_COMMON_CASES

const XExpr* DecodeExpression(uint32_t pos) { return Decode(pos, 0); }

bool IsScalarSubscript(const XExpr& x, uint32_t& off, int16_t& number, uint8_t& type) {
  if (!x.pure || !(type = IndexType(x.tree))) return false;
  off = x.tree->off[0];
  number = x.tree->number[0];
  return true;
}

const XExpr* DecodePure(uint32_t pos, int nesting) { return Decode(pos, nesting < 1 ? 1 : nesting); }

void ResetDecodedExpressions() {
  gExprs.clear();
  gNodes.clear();
  gLists.clear();
  ResetFieldPlaces();
  gInstructions = 0;
}

size_t DecodedInstructionCount() { return gInstructions; }

}  // namespace tailrun
