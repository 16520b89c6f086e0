// Numeric built-in functions: elementary functions in extended precision,
// rounding, the random generator, the colour constructor and the
// conditional choice.
#include <cfloat>
#include <cmath>
#include <string>

#include "expr/evaluator.h"
#include "expr/numeric_ops.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

#define BUILTIN(code, name, mnemonic, layout) void name(Eval&);
#include "expr/builtin_table.def"

namespace {

// 2^63: the trigonometric instructions leave larger arguments unreduced.
constexpr long double kTrigLimit = 9223372036854775808.0L;

// Stores an extended result as the pushed double; one too large for a double
// is the overflow error.
void PushExtended(Eval& e, long double r) {
  if (std::isinf(r) || std::fabs(r) > static_cast<long double>(DBL_MAX)) RaiseOverflow();
  e.PushNum(static_cast<double>(r));
}

long double ArgX() { return static_cast<long double>(EvalNumber()); }

// Sine, cosine and tangent come from the x87 instructions where there are
// any, so that both builds give the processor's results (the instructions
// reduce the argument with their own 66-bit pi); elsewhere from the library.
#if defined(__i386__) || defined(__x86_64__)
long double SinX(long double x) {
  long double r;
  __asm__("fsin" : "=t"(r) : "0"(x));
  return r;
}
long double CosX(long double x) {
  long double r;
  __asm__("fcos" : "=t"(r) : "0"(x));
  return r;
}
long double TanX(long double x) {
  long double one, r;
  __asm__("fptan" : "=t"(one), "=u"(r) : "0"(x));
  return r;
}
#else
long double SinX(long double x) { return std::sin(x); }
long double CosX(long double x) { return std::cos(x); }
long double TanX(long double x) { return std::tan(x); }
#endif

}  // namespace

int32_t Ceil32(long double x) {
  uint32_t r = static_cast<uint32_t>(Trunc32(x));
  if (x - std::trunc(x) > 0) ++r;
  return static_cast<int32_t>(r);
}

int32_t Floor32(long double x) {
  uint32_t r = static_cast<uint32_t>(Trunc32(x));
  if (x - std::trunc(x) < 0) --r;
  return static_cast<int32_t>(r);
}

uint32_t NextRandomSeed(uint32_t seed) { return seed * 134775813u + 1u; }

int32_t RandomBelow(uint32_t seed, int32_t range) {
  uint64_t p = static_cast<uint64_t>(seed) * static_cast<uint32_t>(range);
  return static_cast<int32_t>(static_cast<uint32_t>(p >> 32));
}

int32_t RgbValue(int32_t r, int32_t g, int32_t b) {
  uint32_t v = static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) * 256u) |
               (static_cast<uint32_t>(b) * 65536u);
  return static_cast<int32_t>(v);
}

void FnAbs(Eval& e) { e.PushNum(std::fabs(EvalNumber())); }

void FnCos(Eval& e) {
  long double x = ArgX();
  PushExtended(e, std::fabs(x) >= kTrigLimit ? 0.0L : CosX(x));
}

void FnSin(Eval& e) {
  long double x = ArgX();
  PushExtended(e, std::fabs(x) >= kTrigLimit ? 0.0L : SinX(x));
}

// Like the sine and cosine, an argument the instruction cannot reduce gives 0.
void FnTan(Eval& e) {
  long double x = ArgX();
  PushExtended(e, std::fabs(x) >= kTrigLimit ? 0.0L : TanX(x));
}

void FnArcTan(Eval& e) { PushExtended(e, std::atan(ArgX())); }

void FnSqrt(Eval& e) {
  long double x = ArgX();
  if (x < 0) RaiseInvalidOp();
  PushExtended(e, std::sqrt(x));
}

void FnExp(Eval& e) { PushExtended(e, std::exp(ArgX())); }

void FnLn(Eval& e) {
  long double x = ArgX();
  if (x == 0) RaiseZeroDivide();
  if (x < 0) RaiseInvalidOp();
  PushExtended(e, std::log(x));
}

void FnIntPart(Eval& e) { PushExtended(e, std::trunc(ArgX())); }

void FnIntPartAlt(Eval& e) { FnIntPart(e); }

void FnFrac(Eval& e) {
  long double x = ArgX();
  if (std::isinf(x)) RaiseInvalidOp();
  PushExtended(e, x - std::trunc(x));
}

void FnArcSin(Eval& e) {
  long double x = ArgX();
  if (std::fabs(x) > 1) RaiseInvalidOp();
  PushExtended(e, std::atan2(x, std::sqrt(1.0L - x * x)));
}

void FnArcCos(Eval& e) {
  long double x = ArgX();
  if (std::fabs(x) > 1) RaiseInvalidOp();
  PushExtended(e, std::atan2(std::sqrt(1.0L - x * x), x));
}

void FnCeil(Eval& e) { e.PushNum(Ceil32(ArgX())); }

void FnFloor(Eval& e) { e.PushNum(Floor32(ArgX())); }

void FnSign(Eval& e) {
  double x = EvalNumber();
  e.PushNum(x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0));
}

void FnRound(Eval& e) { e.PushNum(Round32(ArgX())); }

// m(E): a marker byte; 11 means no argument, anything else is skipped and the
// argument expression follows.
void FnRandom(Eval& e) {
  if (rt.code.U8() == kEndMark) {
    rt.randomSeed = NextRandomSeed(rt.randomSeed);
    e.PushNum(static_cast<double>(rt.randomSeed) / 4294967296.0);
    return;
  }
  int32_t range = Round32(EvalNumber());
  rt.randomSeed = NextRandomSeed(rt.randomSeed);
  e.PushNum(RandomBelow(rt.randomSeed, range));
}

void FnRgb(Eval& e) {
  int32_t r = Round32(EvalNumber());
  int32_t g = Round32(EvalNumber());
  int32_t b = Round32(EvalNumber());
  e.PushNum(RgbValue(r, g, b));
}

void FnNumber(Eval& e) { e.PushNum(EvalNumber()); }

// Both branches run in full, in order; the chosen one's value and kind win.
void FnChoose(Eval& e) {
  double c = EvalNumber();
  double na = 0, nb = 0;
  std::string sa, sb;
  uint8_t ka = EvalValue(na, sa);
  uint8_t kb = EvalValue(nb, sb);
  if (c != 0) e.PushValue(ka, na, std::move(sa));
  else e.PushValue(kb, nb, std::move(sb));
}

}  // namespace tailrun
