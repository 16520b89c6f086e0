// The decoded form of expressions. An expression is decoded once, at its
// first evaluation, into a short array of instructions: operands already
// read, the image's bounds checked, variables resolved to their pool and
// number, the stack depth of every step known. What can change while the
// program runs (pool sizes, array bounds, frame slots, the native stack) is
// still checked at every evaluation.
//
// The decoder takes the same tokens as the evaluator's numeric fast loop; at
// the first token it does not take it records a hand-over, and at run time
// the pending numbers go to the full token loop, which goes on from that
// byte. The value, the errors and the bytes consumed are those of the byte
// reading.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#if defined(__i386__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/numeric.h"
#include "runtime/state.h"
#include "runtime/storage.h"

namespace tailrun {

enum XCode : uint8_t {
  XEnd,    // the expression is complete; the position after it is `at`
  XHand,   // hand over to the full token loop at `at`
  XVarB, XVarI16, XVarI32, XVarW, XVarL, XVarS, XVarD,  // numeric scalar, by type
  XConst,  // a number
  XParam,  // numeric parameter (kind a, slot b)
  XElem,   // numeric array element (type a, b subscripts)
  XCall,   // program function (result type a, b arguments)
  XAdd, XSub, XMul, XDiv, XEq, XNe, XGt, XLt, XGe, XLe,
  XAnd, XOr, XXor, XMod, XNeg,
  // Fused forms: an operator whose right operand is a constant or a double
  // or 32-bit scalar, applied to the number below it.
  XAddK, XSubK, XMulK, XAddVD, XSubVD, XMulVD, XAddVI, XSubVI, XMulVI,
  XField,  // numeric field of a record or of a record-array element (its node in `call`)
  XProp,   // property read of object a, number `number`, selector b (argsDecoded: `next` is known)
  XPropLength,  // fn length of such a read, its argument decoded: the text the row gives, measured
};

struct XExpr;
struct TNode;
struct FieldPlace;

// The nodes' calling convention. On 32-bit x86 a double is returned on the
// x87 stack and arguments go through memory; there the nodes take their
// argument in a register and return their value in the low half of an SSE
// vector (returned in an SSE register).
#if defined(__i386__) && defined(__SSE2__)
#define TAILRUN_NODE_CALL __attribute__((regparm(1)))
using NodeValue = __m128d;
inline NodeValue Box(double v) { return _mm_set_sd(v); }
inline double Unbox(NodeValue v) { return _mm_cvtsd_f64(v); }
#else
#define TAILRUN_NODE_CALL
using NodeValue = double;
inline NodeValue Box(double v) { return v; }
inline double Unbox(NodeValue v) { return v; }
#endif
using NodeFn = NodeValue(TAILRUN_NODE_CALL*)(const TNode*);
// A comparison's node also has its test as a truth value, for conditions;
// an and, or or xor node its value as the 32-bit integer it is, for stores
// into 32-bit variables.
using TestFn = bool(TAILRUN_NODE_CALL*)(const TNode*);
using WholeFn = int32_t(TAILRUN_NODE_CALL*)(const TNode*);

// A pure expression is also kept as a tree of typed nodes: each node is a
// function specialised for its operator and for what its operands are (a
// subtree, a double or 32-bit scalar, a constant), called left to right in
// the order the postfix form reads them.
struct TNode {
  NodeFn fn = nullptr;
  TestFn test = nullptr;                   // comparisons: fn's value is -1 where test is true, else 0
  WholeFn whole = nullptr;                 // and, or, xor: fn's value as an integer
  const TNode* c[2] = {nullptr, nullptr};  // subtree operands
  uint32_t off[2] = {0, 0};                // scalar operands: byte offset in the pool
  int16_t number[2] = {0, 0};              // scalar operands: their number
  double k[2] = {0, 0};                    // constant operands
  uint8_t a = 0;                           // parameter kind, element type
  uint8_t b = 0;                           // parameter slot, subscript count / sequence length
  int16_t array = 0;                       // element: the array number
  const TNode* const* list = nullptr;      // element subscripts; sequence members
  const void* descriptor = nullptr;        // element: the array's descriptor (its place is fixed)
  mutable void* body = nullptr;            // call: the body's first statement record, once entered
  FieldPlace* place = nullptr;             // record field: its offset, once found
  uint8_t subType[2] = {0, 0};             // element with lone scalar subscripts: their types
};

struct XInstr {
  uint8_t code = XEnd;
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t argsDecoded = 0;  // XCall: the argument list is decoded (else read by the byte path)
  uint8_t markAfter = 0;    // XCall with decoded arguments: a continuation mark follows the list
  int16_t number = 0;
  uint32_t at = 0;          // position of the token (XEnd: of the byte after the expression)
  uint32_t next = 0;        // XCall: the position after the argument list
  uint32_t first = 0;       // XElem: index of the first subscript in subs
  uint32_t address = 0;     // XCall
  double k = 0;             // XConst and the fused constant forms
  uint32_t off = 0;         // variables: the byte offset in their pool
  const TNode* call = nullptr;  // XCall with decoded arguments: the call's node (CallNode); XField: its node
  mutable void* body = nullptr;  // XCall read by the byte path: the body's first record, once entered
  const void* row = nullptr;     // XProp: the reader row (a SelectorRow; null: PropertyReader finds it)
};

struct XExpr {
  std::vector<XInstr> code;
  std::vector<const XExpr*> subs;  // subscripts, in stream order
  uint32_t end = 0;                // the position after the expression when nothing hands over
  int depth = 0;                   // numbers pending at the end
  bool pure = false;               // no call and no hand-over in the code
  // The tree RunPure calls: for pure expressions, and for those whose calls
  // are all numeric program functions with decoded arguments (and no
  // continuation mark after them), nothing handed over, a number at the end.
  const TNode* tree = nullptr;
};

// The decoded expression at position pos (decoded at the first call; kept
// until the image changes).
const XExpr* DecodeExpression(uint32_t pos);
// Forgets every decoded expression.
void ResetDecodedExpressions();
// Decoded instructions held, for the statistics.
size_t DecodedInstructionCount();

// Evaluates like ExpressionEvaluator (strOut null when only the number is
// wanted) and leaves the code position after the expression.
uint8_t RunExpression(const XExpr& x, double& numOut, std::string* strOut);
inline double RunNumber(const XExpr& x) {
  double n;
  RunExpression(x, n, nullptr);
  return n;
}
// Evaluates an expression that has a tree (a pure one: a subscript, an
// argument, a pure root; or a tree with calls). The nodes raise what the byte
// reading raises for the values they meet (a zero divisor, a parameter
// outside any frame); the error names the statement, as on the byte path.
inline double RunPure(const XExpr& x) { return Unbox(x.tree->fn(x.tree)); }
// The same for a condition: whether the value is nonzero.
inline bool RunPureCondition(const XExpr& x) {
  return x.tree->test ? x.tree->test(x.tree) : Unbox(x.tree->fn(x.tree)) != 0;
}
// The same for a root with a whole-number form (tree->whole set).
inline int32_t RunPureWhole(const XExpr& x) { return x.tree->whole(x.tree); }
// The byte position of an element as Storage::ElementIndex works it out,
// in 32-bit arithmetic: false when a step overflows (the 64-bit computation
// then decides). On a 32-bit machine the element readers take it first:
// 64-bit products with overflow checks cost many instructions there.
[[gnu::always_inline]] inline bool ElementPosition32(const ArrayDescriptor& d, uint8_t type, const int32_t* sub, int n, int32_t& at) {
  // Each step leaves at its own overflow (a branch each, not a flag kept
  // in a register).
  int32_t units = 0, adjusted, term, bytes;
  for (int i = 0; i < n - 1; ++i) {
    if (__builtin_add_overflow(sub[i], d.lowerAdjust[i], &adjusted)) return false;
    if (__builtin_mul_overflow(adjusted, d.multiplier[i + 1], &term)) return false;
    if (__builtin_add_overflow(units, term, &units)) return false;
  }
  if (__builtin_add_overflow(sub[n - 1], d.lowerAdjust[n - 1], &adjusted)) return false;
  if (__builtin_add_overflow(units, adjusted, &units)) return false;
  if (__builtin_mul_overflow(units, static_cast<int32_t>(kWidth[type]), &bytes)) return false;
  return !__builtin_add_overflow(d.base, bytes, &at);
}

// The bytes of a numeric element of type `type` (1..7) at byte position
// off, or the error of a position outside the type's pool. A pool holds
// fewer than 2^31 bytes, so that on a 32-bit machine the check needs no
// 64-bit sum.
[[gnu::always_inline]] inline uint8_t* ElementBytes(uint8_t type, int64_t off) {
  std::vector<uint8_t>& pool = rt.storage.numArrays[type];
#if UINTPTR_MAX == 0xFFFFFFFFu
  const bool inside =
      static_cast<uint64_t>(off) <= 0x7FFFFFFFu && static_cast<uint32_t>(off) + kWidth[type] <= pool.size();
#else
  const bool inside = off >= 0 && static_cast<uint64_t>(off) + kWidth[type] <= pool.size();
#endif
  if (!inside) [[unlikely]] Storage::RaiseOutsidePool(type, off);
  return pool.data() + static_cast<size_t>(off);
}

// The byte position of an element of a numeric array (type 1..7) whose
// number lies in the descriptor table, computed as Storage::ElementIndex
// does, with the descriptor found at decoding.
[[gnu::always_inline]] inline int64_t NumericElementOffset(const void* descriptor, uint8_t type, int16_t number, const double* subs, int n) {
  const ArrayDescriptor& d = *static_cast<const ArrayDescriptor*>(descriptor);
  int32_t sub[kMaxDims];
  for (int i = 0; i < n; ++i) sub[i] = Trunc32(subs[i]);
#if UINTPTR_MAX == 0xFFFFFFFFu
  {
    int32_t at;
    if (ElementPosition32(d, type, sub, n, at)) [[likely]] return at;
  }
#endif
  int64_t units = 0, term;
  bool overflow = false;
  for (int i = 0; i < n - 1; ++i) {
    overflow |= __builtin_mul_overflow(static_cast<int64_t>(sub[i]) + d.lowerAdjust[i],
                                       static_cast<int64_t>(d.multiplier[i + 1]), &term);
    overflow |= __builtin_add_overflow(units, term, &units);
  }
  overflow |= __builtin_add_overflow(units, static_cast<int64_t>(sub[n - 1]) + d.lowerAdjust[n - 1], &units);
  overflow |= __builtin_mul_overflow(units, int64_t{kWidth[type]}, &units);
  if (overflow) Storage::RaiseElementOverflow(type, number);
  return d.base + units;
}

// A lone integer scalar of type T as a subscript (pool offset off): its
// value, which needs no truncation.
template <uint8_t T>
[[gnu::always_inline]] inline int32_t IndexScalarOf(uint32_t off, int16_t number) {
  const std::vector<uint8_t>& pool = rt.storage.numScalars[T];
  if (off + kWidth[T] > pool.size()) [[unlikely]] Storage::RaiseUndeclared(T, number);
  const uint8_t* p = pool.data() + off;
  if constexpr (T == kInt16) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

// The same for any integer type (1..5); the 32-bit and 16-bit ones, the
// usual counters, take their own reads.
[[gnu::always_inline]] inline int32_t IndexScalar(uint8_t type, uint32_t off, int16_t number) {
  if (type == kInt32) [[likely]] return IndexScalarOf<kInt32>(off, number);
  if (type == kInt16) return IndexScalarOf<kInt16>(off, number);
  const std::vector<uint8_t>& pool = rt.storage.numScalars[type];
  if (off + kWidth[type] > pool.size()) [[unlikely]] Storage::RaiseUndeclared(type, number);
  const uint8_t* p = pool.data() + off;
  switch (type) {
    case kInt16: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case kWord: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case kByte: return *p;
    default: { int32_t v; std::memcpy(&v, p, 4); return v; }
  }
}

// The same when the subscripts (one or two) are lone integer scalars (pool
// offsets offs, numbers nums, types types).
[[gnu::always_inline]] inline int64_t ScalarSubscriptOffset(const void* descriptor, uint8_t type, int16_t number, int n,
                                     const uint32_t* offs, const int16_t* nums, const uint8_t* types) {
  const int32_t s0 = IndexScalar(types[0], offs[0], nums[0]);
  const int32_t s1 = n == 2 ? IndexScalar(types[1], offs[1], nums[1]) : 0;
  const ArrayDescriptor& d = *static_cast<const ArrayDescriptor*>(descriptor);
#if UINTPTR_MAX > 0xFFFFFFFFu
  // One 32-bit subscript, its adjustment and the width cannot overflow 64 bits.
  if (n == 1) return d.base + (static_cast<int64_t>(s0) + d.lowerAdjust[0]) * kWidth[type];
#endif
#if UINTPTR_MAX == 0xFFFFFFFFu
  {
    const int32_t sub[2] = {s0, s1};
    int32_t at;
    if (ElementPosition32(d, type, sub, n, at)) [[likely]] return at;
  }
#endif
  int64_t units;
  bool overflow = false;
  if (n == 1) {
    units = static_cast<int64_t>(s0) + d.lowerAdjust[0];
  } else {
    int64_t term;
    overflow |= __builtin_mul_overflow(static_cast<int64_t>(s0) + d.lowerAdjust[0],
                                       static_cast<int64_t>(d.multiplier[1]), &term);
    overflow |= __builtin_add_overflow(term, static_cast<int64_t>(s1) + d.lowerAdjust[1], &units);
  }
  overflow |= __builtin_mul_overflow(units, int64_t{kWidth[type]}, &units);
  if (overflow) Storage::RaiseElementOverflow(type, number);
  return d.base + units;
}

// True when the pure expression x is a lone integer scalar (types 1..5).
bool IsScalarSubscript(const XExpr& x, uint32_t& off, int16_t& number, uint8_t& type);

// Decodes a sub-expression at pos; null when it is not pure.
const XExpr* DecodePure(uint32_t pos, int nesting);

}  // namespace tailrun
