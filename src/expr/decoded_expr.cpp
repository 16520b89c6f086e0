#include "expr/decoded_expr.h"

#include <cmath>
#include <cstring>
#include <deque>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "expr/operators.h"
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

// Subscripts and arguments nest; deeper nesting stays on the byte path.
constexpr int kMaxNesting = 8;

std::deque<XExpr> gExprs;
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
        if (type < kByte || type > kDouble) { hand = true; break; }
        XInstr& i = emit(kCodes[type], at);
        i.a = type;
        i.number = Read16(d + p + 1);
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
        for (int s = 0; s < count && !hand; ++s) {
          subs[s] = Decode(q, nesting + 1);
          if (subs[s]) q = subs[s]->end;
          else hand = true;
        }
        if (hand) break;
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
      case TokCallFunction: {
        if (pure || size - p < 6) { hand = true; break; }
        XInstr& i = emit(XCall, at);
        i.a = d[p];
        i.b = d[p + 1];
        i.address = static_cast<uint32_t>(Read32(d + p + 2));
        i.first = static_cast<uint32_t>(x.subs.size());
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
        for (int k = 0; k < x.code.back().b; ++k) x.subs.push_back(args[k]);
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
  gInstructions += x.code.size();
  return &x;
}

// A numeric scalar of type T straight from its pool: one compare and one load.
template <uint8_t T>
inline double LoadScalar(int16_t number) {
  const std::vector<uint8_t>& pool = rt.storage.numScalars[T];
  constexpr size_t w = kWidth[T];
  const size_t off = static_cast<size_t>(static_cast<uint16_t>(number)) * w;
  if (number < 0 || off + w > pool.size()) Storage::RaiseUndeclared(T, number);
  return Storage::LoadNumber(pool.data() + off, T);
}

inline bool LoadParam(const XInstr& i, double& v) {
  const int32_t f = rt.frames.depth - 1;
  if (f < 0) return false;
  const size_t s = SlotIndex(f, i.b);
  const std::vector<double>& args = rt.frames.numericArgs;
  const double x = s < args.size() ? args[s] : 0.0;
  switch (i.a) {
    case 3: case 5: v = Round32(x); break;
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
  case XVarD: num[n++] = LoadScalar<kDouble>(ip->number); continue;                 \
  case XVarI32: num[n++] = LoadScalar<kInt32>(ip->number); continue;                \
  case XVarL: num[n++] = LoadScalar<kLong>(ip->number); continue;                   \
  case XVarB: num[n++] = LoadScalar<kByte>(ip->number); continue;                   \
  case XVarI16: num[n++] = LoadScalar<kInt16>(ip->number); continue;                \
  case XVarW: num[n++] = LoadScalar<kWord>(ip->number); continue;                   \
  case XVarS: num[n++] = LoadScalar<kSingle>(ip->number); continue;                 \
  case XConst: num[n++] = ip->k; continue;                                          \
  case XParam:                                                                      \
    if (!LoadParam(*ip, num[n])) HAND;                                              \
    ++n;                                                                            \
    continue;                                                                       \
  case XElem: {                                                                     \
    double subs[kMaxDims];                                                          \
    const XExpr* const* sx = x.subs.data() + ip->first;                             \
    for (int s = 0; s < ip->b; ++s)                                                 \
      if (!RunPure(*sx[s], subs[s])) HAND;                                          \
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
  case XAddVD: { const double b = LoadScalar<kDouble>(ip->number); num[n - 1] = Checked(num[n - 1] + b, num[n - 1], b); continue; } \
  case XSubVD: { const double b = LoadScalar<kDouble>(ip->number); num[n - 1] = Checked(num[n - 1] - b, num[n - 1], b); continue; } \
  case XMulVD: { const double b = LoadScalar<kDouble>(ip->number); num[n - 1] = Checked(num[n - 1] * b, num[n - 1], b); continue; } \
  case XAddVI: { const double b = LoadScalar<kInt32>(ip->number); num[n - 1] = Checked(num[n - 1] + b, num[n - 1], b); continue; } \
  case XSubVI: { const double b = LoadScalar<kInt32>(ip->number); num[n - 1] = Checked(num[n - 1] - b, num[n - 1], b); continue; } \
  case XMulVI: { const double b = LoadScalar<kInt32>(ip->number); num[n - 1] = Checked(num[n - 1] * b, num[n - 1], b); continue; }

}  // namespace

bool RunPure(const XExpr& x, double& out) {
  // A lone 32-bit scalar (the common subscript) without the loop.
  const XInstr* ip = x.code.data();
  if (ip->code == XVarI32 && ip[1].code == XEnd) {
    out = LoadScalar<kInt32>(ip->number);
    return true;
  }
  double num[kNumStackSize + 1];
  num[0] = 0.0;
  int n = 0;
  for (;; ++ip) {
    switch (ip->code) {
      TAILRUN_COMMON_CASES(return false)
      default:  // XEnd
        out = n > 0 ? num[0] : 0.0;
        return true;
    }
  }
}

uint8_t RunExpression(const XExpr& x, double& numOut, std::string* strOut) {
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  CodeStream& cs = rt.code;
  double num[kNumStackSize + 1];
  num[0] = 0.0;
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
      case XCall: {
        if (ip->argsDecoded) {
          // The argument list as the byte path reads it: every value first,
          // then the frame slots.
          const int32_t f = rt.frames.depth;
          if (f < 0) RaiseUnbalancedFrames();
          double args[kSlotsPerFrame];
          const XExpr* const* ax = x.subs.data() + ip->first;
          for (int k = 0; k < ip->b; ++k)
            if (!RunPure(*ax[k], args[k])) goto hand;
          for (int k = 0; k < ip->b; ++k) SetNumericSlot(f, k, args[k]);
          cs.pos = ip->next;
        } else {
          cs.pos = ip->at + 7;
          ReadArguments(ip->b);
        }
        EnterBody(ip->address, true);
        const FunctionResults& fr = rt.results;
        if (ip->a == 0 || (ip->a == 9 && fr.isText0)) return ContinueAfterTextResult(num, n, numOut, strOut);
        if (n >= kNumStackSize) RaiseEvalStackFull(false);
        num[n++] = fr.num[0];
        ContinuationCheck();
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

const XExpr* DecodePure(uint32_t pos, int nesting) { return Decode(pos, nesting < 1 ? 1 : nesting); }

void ResetDecodedExpressions() {
  gExprs.clear();
  gInstructions = 0;
}

size_t DecodedInstructionCount() { return gInstructions; }

}  // namespace tailrun
