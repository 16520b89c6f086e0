// Numeric built-ins, called through the evaluator.
#include <gtest/gtest.h>

#include <cmath>

#include "builtins_test_util.h"

namespace tailrun::test {
namespace {

enum Code {
  Abs = 24, Cos, Sin, Tan, ArcTan, Sqrt, Exp, Ln, IntPart, Random = 36, Sign = 66, Round,
  IntPartAlt = 71, Frac, ArcSin = 85, ArcCos, Choose = 88, Rgb, Number = 96, Ceil = 109, Floor,
};

const double kPi = 3.14159265358979323846;
const double k2Pow63 = 9223372036854775808.0;

struct Case {
  int code;
  double x;
  double want;
};

TEST(BuiltinNumeric, OneArgumentFunctions) {
  const Case cases[] = {
      {Abs, -2.5, 2.5},          {Abs, 3, 3},
      {Cos, 0, 1},               {Cos, kPi, -1},           {Cos, k2Pow63, 0},     {Cos, -k2Pow63 * 4, 0},
      {Sin, kPi / 2, 1},         {Sin, k2Pow63, 0},        {Sin, -k2Pow63, 0},
      {Tan, kPi / 4, 1},         {Tan, 0, 0},
      {ArcTan, 1, kPi / 4},      {ArcTan, -1e300, -kPi / 2},
      {Sqrt, 2, std::sqrt(2.0)}, {Sqrt, 0, 0},
      {Exp, 1, std::exp(1.0)},   {Exp, -1000, 0},
      {Ln, std::exp(1.0), 1},    {Ln, 1, 0},
      {IntPart, 2.7, 2},         {IntPart, -2.7, -2},      {IntPart, -0.5, 0},    {IntPart, 1e15 + 0.5, 1e15},
      {IntPart, -3e10 - 0.25, -3e10},
      {IntPartAlt, -2.7, -2},    {IntPartAlt, 5e12 + 0.5, 5e12},
      {Frac, 2.75, 0.75},        {Frac, -2.75, -0.75},     {Frac, 3, 0},
      {ArcSin, 1, kPi / 2},      {ArcSin, -1, -kPi / 2},   {ArcSin, 0.5, kPi / 6}, {ArcSin, 0, 0},
      {ArcCos, -1, kPi},         {ArcCos, 1, 0},           {ArcCos, 0, kPi / 2},  {ArcCos, -0.5, 2 * kPi / 3},
      {Sign, -0.0001, -1},       {Sign, 0, 0},             {Sign, 1e-300, 1},
      {Number, 3.5, 3.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CallNum(c.code, {N(c.x)}), c.want) << "code " << c.code << " x " << c.x;
}

#if defined(__i386__) || defined(__x86_64__)
TEST(BuiltinNumeric, TrigonometryReducesLikeTheProcessor) {
  // The x87 instructions reduce with a 66-bit pi: near a multiple of pi the
  // result differs from the exactly reduced one (3.2310891488651735e-15).
  EXPECT_EQ(CallNum(Sin, {N(3.14159265358979)}), 3.231085104332676e-15);
  EXPECT_EQ(CallNum(Tan, {N(3.14159265358979)}), -3.231085104332676e-15);
}
#endif

TEST(BuiltinNumeric, RoundingToIntegers) {
  const Case cases[] = {
      {Round, 0.5, 0},    {Round, 1.5, 2},     {Round, 2.5, 2},     {Round, 3.5, 4},
      {Round, -2.5, -2},  {Round, -2.6, -3},   {Round, 2147483647.4, 2147483647},
      {Ceil, -1.5, -1},   {Ceil, 2, 2},        {Ceil, 2.0001, 3},   {Ceil, -0.5, 0},
      {Floor, -1.5, -2},  {Floor, 2, 2},       {Floor, 2.9, 2},     {Floor, -0.0001, -1},
      // The step past the 32-bit range wraps like a 32-bit integer.
      {Ceil, 2147483647.5, -2147483648.0},
  };
  for (const Case& c : cases) EXPECT_EQ(CallNum(c.code, {N(c.x)}), c.want) << "code " << c.code << " x " << c.x;
}

TEST(BuiltinNumeric, StringArgumentCountsAsZero) {
  EXPECT_EQ(CallNum(Number, {T("12")}), 0);
  EXPECT_EQ(CallNum(Cos, {T("1")}), 1);
}

TEST(BuiltinNumeric, PlatformErrors) {
  EXPECT_EQ(CallError(Sqrt, {N(-1)}), ErrorKind::InvalidOp);
  EXPECT_EQ(CallError(Ln, {N(0)}), ErrorKind::ZeroDivide);
  EXPECT_EQ(CallError(Ln, {N(-1)}), ErrorKind::InvalidOp);
  EXPECT_EQ(CallError(Exp, {N(710)}), ErrorKind::Overflow);   // fits the extended format, not a double
  EXPECT_EQ(CallError(Exp, {N(1e6)}), ErrorKind::Overflow);
  EXPECT_EQ(CallError(ArcSin, {N(1.0000001)}), ErrorKind::InvalidOp);
  EXPECT_EQ(CallError(ArcCos, {N(-2)}), ErrorKind::InvalidOp);
  EXPECT_EQ(CallError(Round, {N(2147483648.0)}), ErrorKind::InvalidOp);
  EXPECT_EQ(CallError(Ceil, {N(-3e9)}), ErrorKind::InvalidOp);
  EXPECT_EQ(CallError(Floor, {N(3e9)}), ErrorKind::InvalidOp);
  EXPECT_EQ(CallError(Rgb, {N(0), N(3e9), N(0)}), ErrorKind::InvalidOp);
}

TEST(BuiltinNumeric, Rgb) {
  EXPECT_EQ(CallNum(Rgb, {N(255), N(0), N(0)}), 255);
  EXPECT_EQ(CallNum(Rgb, {N(0), N(0), N(255)}), 16711680);
  EXPECT_EQ(CallNum(Rgb, {N(1), N(2), N(3)}), 0x030201);
  EXPECT_EQ(CallNum(Rgb, {N(1.5), N(2.5), N(0)}), 2 + 2 * 256);
  // No masking: parts beyond a byte spill into the next one.
  EXPECT_EQ(CallNum(Rgb, {N(256), N(0), N(0)}), 256);
  EXPECT_EQ(CallNum(Rgb, {N(0), N(0), N(256)}), 16777216);
  EXPECT_EQ(CallNum(Rgb, {N(1), N(256), N(0)}), 65537);  // or, not add: 1 | 65536
}

Bytes RandomNoArg() { return Bytes().U8(6).U8(Random).U8(11); }

TEST(BuiltinNumeric, RandomWithoutArgument) {
  Value v = EvalAll(Bytes(RandomNoArg()).End());
  EXPECT_EQ(v.kind, 0);
  EXPECT_EQ(v.num, 1.0 / 4294967296.0);
  EXPECT_EQ(rt.randomSeed, 1u);

  v = EvalAll(Bytes(RandomNoArg()).End(), [] { rt.randomSeed = 1; });
  EXPECT_EQ(v.num, 134775814.0 / 4294967296.0);
  EXPECT_EQ(rt.randomSeed, 134775814u);

  // The product wraps modulo 2^32 and the seed is taken unsigned.
  v = EvalAll(Bytes(RandomNoArg()).End(), [] { rt.randomSeed = 0x80000000u; });
  EXPECT_EQ(rt.randomSeed, 0x80000001u);
  EXPECT_EQ(v.num, 2147483649.0 / 4294967296.0);
}

Bytes RandomArg(double x) { return Bytes().U8(6).U8(Random).U8(1).ENum(x); }

TEST(BuiltinNumeric, RandomWithArgument) {
  Value v = EvalAll(Bytes(RandomArg(1000)).End(), [] { rt.randomSeed = 1; });
  EXPECT_EQ(v.kind, 0);
  EXPECT_EQ(rt.randomSeed, 134775814u);
  EXPECT_EQ(v.num, 31);  // upper half of 134775814 x 1000

  // From seed 0 the draws give 0..5 for a range of 6, and every value occurs.
  Bytes many;
  for (int i = 0; i < 200; ++i) many.Raw(RandomArg(6)).Op(54);  // sum them
  Load(Bytes().Num(0).Raw(many).End());
  uint32_t seed = 0;
  bool seen[6] = {};
  double sum = 0;
  for (int i = 0; i < 200; ++i) {
    seed = seed * 134775813u + 1u;
    uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(seed) * 6u) >> 32);
    ASSERT_LT(r, 6u);
    seen[r] = true;
    sum += r;
  }
  double n;
  std::string s;
  ExpressionEvaluator(n, s);
  EXPECT_EQ(n, sum);
  EXPECT_EQ(rt.randomSeed, seed);
  for (bool b : seen) EXPECT_TRUE(b);

  // The argument is rounded (ties to even) before the draw; a bad one leaves the seed.
  v = EvalAll(Bytes(RandomArg(2.5)).End(), [] { rt.randomSeed = 0xFFFFFFFFu; });
  EXPECT_EQ(rt.randomSeed, 0xFFFFFFFFu * 134775813u + 1u);
  EXPECT_EQ(v.num, static_cast<double>((static_cast<uint64_t>(rt.randomSeed) * 2u) >> 32));
  try {
    EvalAll(Bytes(RandomArg(1e10)).End(), [] { rt.randomSeed = 7; });
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::InvalidOp);
    EXPECT_EQ(rt.randomSeed, 7u);
  }
}

TEST(BuiltinNumeric, ChooseTakesValueAndKindOfTheChosenBranch) {
  Value v = Call(Choose, {N(1), T("yes"), N(5)});
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.str, "yes");
  v = Call(Choose, {N(0), T("yes"), N(5)});
  EXPECT_EQ(v.kind, 0);
  EXPECT_EQ(v.num, 5);
  v = Call(Choose, {N(-0.5), N(1), T("no")});
  EXPECT_EQ(v.kind, 0);
  EXPECT_EQ(v.num, 1);
  v = Call(Choose, {T("1"), N(1), T("no")});  // a string condition counts as 0
  EXPECT_EQ(v.str, "no");
}

TEST(BuiltinNumeric, ChooseEvaluatesBothBranchesInOrder) {
  // The unchosen branch still draws.
  Value v = Call(Choose, {N(0), Bytes(RandomNoArg()).End(), N(7)});
  EXPECT_EQ(v.num, 7);
  EXPECT_EQ(rt.randomSeed, 1u);
  v = Call(Choose, {N(1), N(7), Bytes(RandomNoArg()).End()});
  EXPECT_EQ(v.num, 7);
  EXPECT_EQ(rt.randomSeed, 1u);
  // a is drawn first: the chosen a gets the first draw, b the second.
  v = Call(Choose, {N(1), Bytes(RandomNoArg()).End(), Bytes(RandomNoArg()).End()});
  EXPECT_EQ(v.num, 1.0 / 4294967296.0);
  EXPECT_EQ(rt.randomSeed, 134775814u);
  v = Call(Choose, {N(0), Bytes(RandomNoArg()).End(), Bytes(RandomNoArg()).End()});
  EXPECT_EQ(v.num, 134775814.0 / 4294967296.0);
}

TEST(BuiltinNumeric, ResultJoinsTheEnclosingExpression) {
  // abs(-2) + 3 * round(1.5): each call pushes exactly one number.
  Bytes b = Bytes().Raw(FnTokens(Abs, {N(-2)})).Num(3).Raw(FnTokens(Round, {N(1.5)})).Op(56).Op(54).End();
  Value v = EvalAll(b);
  EXPECT_EQ(v.kind, 0);
  EXPECT_EQ(v.num, 8);
}

}  // namespace
}  // namespace tailrun::test
