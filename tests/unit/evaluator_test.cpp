// The evaluator's operators, stack rules and variant rule.
#include <gtest/gtest.h>

#include <cmath>

#include "expr/operators.h"
#include "test_bytes.h"

namespace tailrun::test {
namespace {

// Checks the expression evaluator by feeding it small postfix byte streams: operands are pushed,
// operator bytes combine them, and an end mark closes the expression. The enumerators are the
// operator byte values themselves, so their order matters. Each evaluation yields a kind, 0 for a
// number or 1 for a text, together with the matching result field. The cases cover numeric and
// text operators, arithmetic faults, stack limits, variants that act as number or text, and
// streams that end too early.
enum Op {
  And = 50, Or, Xor, Not, Add, Sub, Mul, Div, Pow, Mod, Eq, Ne, Gt, Lt, Ge, Le,
  // The numbering restarts here because 66 to 69 are no operators; the evaluator passes over them.
  Shl = 70, Shr, ModInv, Neg, IDiv, CharAt,
};

struct NumCase {
  const char* name;
  Bytes expr;
  double want;
};

// The left operand is pushed first, so N2(7, 2, Div) means 7 / 2.
Bytes N2(double a, double b, int op) { return Bytes().Num(a).Num(b).Op(op).End(); }
Bytes S2(const std::string& a, const std::string& b, int op) { return Bytes().Text(a).Text(b).Op(op).End(); }

TEST(Evaluator, NumericOperators) {
  // Comparisons give -1 for true and 0 for false. Bitwise operators round their operands first,
  // ties to even, so 2.5 and 3 becomes 2 and 3, which is 2. Shift counts wrap at 32: 1 shl 33
  // shifts by 1. Shr fills with zeros, so -1 shr 28 leaves the top four bits, 15. Mod takes the
  // sign of the left operand, and idiv truncates toward zero.
  const NumCase cases[] = {
      {"1 + 2 * 3", Bytes().Num(1).Num(2).Num(3).Op(Mul).Op(Add).End(), 7},
      {"unary subtract", Bytes().Num(5).Op(Sub).End(), -5},
      {"negate", Bytes().Num(5).Op(Neg).End(), -5},
      {"add with one number", Bytes().Num(5).Op(Add).End(), 5},
      {"multiply with one number", Bytes().Num(5).Op(Mul).End(), 5},
      {"7 mod -3", N2(7, -3, Mod), 1},
      {"-7 mod 3", N2(-7, 3, Mod), -1},
      {"2.5 and 3", N2(2.5, 3, And), 2},
      {"5 or 2", N2(5, 2, Or), 7},
      {"5 xor 1", N2(5, 1, Xor), 4},
      {"not 0", Bytes().Num(0).Op(Not).End(), -1},
      {"7 idiv 2", N2(7, 2, IDiv), 3},
      {"-7 idiv 2", N2(-7, 2, IDiv), -3},
      {"1 shl 33", N2(1, 33, Shl), 2},
      {"-1 shr 28", N2(-1, 28, Shr), 15},
      {"3 modinv 7", N2(3, 7, ModInv), 5},
      {"2 modinv 4", N2(2, 4, ModInv), -1},
      {"5 modinv 0", N2(5, 0, ModInv), -1},
      {"2 ^ 10", N2(2, 10, Pow), 1024},
      {"2 ^ -1", N2(2, -1, Pow), 0.5},
      {"9 ^ 0", N2(9, 0, Pow), 1},
      {"4 ^ 0.5", N2(4, 0.5, Pow), 2},
      {"3 > 2", N2(3, 2, Gt), -1},
      {"3 < 2", N2(3, 2, Lt), 0},
      {"2 >= 2", N2(2, 2, Ge), -1},
      {"2 <= 1", N2(2, 1, Le), 0},
      {"2 = 2", N2(2, 2, Eq), -1},
      {"2 <> 2", N2(2, 2, Ne), 0},
      {"7 / 2", N2(7, 2, Div), 3.5},
      {"byte 66..69 are no-ops", Bytes().Num(4).Op(66).Op(69).End(), 4},
      {"skipped token bytes", Bytes().U8(4).U8(200).Num(9).End(), 9},
  };
  for (const auto& c : cases) {
    Value v = Evaluate(c.expr);
    EXPECT_EQ(v.kind, 0) << c.name;
    EXPECT_DOUBLE_EQ(v.num, c.want) << c.name;
  }
}

// The inverse is defined by a search from b - 1 down to 0 over wrapping
// 32-bit products; the shortcut taken when no product wraps must give the
// same answers, also next to where products start to wrap.
TEST(Evaluator, ModInverseAgreesWithTheDownwardSearch) {
  auto search = [](int32_t a, int32_t b) {
    // For b = 0 this gives -1; the unsigned subtraction keeps the smallest b from overflowing.
    if (b <= 0) return static_cast<int32_t>(static_cast<uint32_t>(b) - 1u);
    // Going downwards returns the largest match. The product is formed unsigned because signed
    // overflow is undefined, then read as signed, so a negative product never leaves remainder 1.
    for (int32_t n = b - 1; n >= 0; --n)
      if (static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(n)) % b == 1) return n;
    return int32_t{-1};
  };
  // Small products never wrap here, so this range exercises the shortcut, including b at or below
  // zero.
  for (int32_t a = -40; a <= 40; ++a)
    for (int32_t b = -3; b <= 60; ++b) ASSERT_EQ(ModInverse(a, b), search(a, b)) << a << " modinv " << b;
  // The pairs sit on either side of the wrap. 65535 * 32768 = 2147450880 still fits in 32 bits,
  // while 65536 * 32768 is 2^31 and wraps; -65536 * 32768 is exactly the smallest value and fits.
  const int32_t edges[][2] = {{46340, 46341}, {46341, 46342}, {46339, 46337}, {65535, 32769},
                              {65536, 32769}, {-65536, 32769}, {-65535, 32769}, {2147483647, 3},
                              {-2147483647 - 1, 7}, {1, 1000003}, {2, 1000003}, {-1, 1000003}};
  for (const auto& e : edges) EXPECT_EQ(ModInverse(e[0], e[1]), search(e[0], e[1])) << e[0] << " modinv " << e[1];
}

TEST(Evaluator, StringOperators) {
  // Subtraction removes the right text until none is left: "aabb" loses its middle "ab", becomes
  // "ab", then empty. CharAt counts from 1, so position 2 of "hello" is "e".
  struct Case {
    const char* name;
    Bytes expr;
    uint8_t kind;
    std::string str;
    double num;
  } cases[] = {
      {"concatenation", S2("ab", "cd", Add), 1, "abcd", 0},
      {"remove every occurrence", S2("banana", "an", Sub), 1, "ba", 0},
      {"remove nothing", S2("aaa", "", Sub), 1, "aaa", 0},
      {"removal exposes a new occurrence", S2("aabb", "ab", Sub), 1, "", 0},
      {"abc < abd", S2("abc", "abd", Lt), 0, "", -1},
      {"prefix sorts first", S2("ab", "abc", Lt), 0, "", -1},
      {"by character code", S2("B", "a", Lt), 0, "", -1},
      {"case matters", S2("abc", "ABC", Eq), 0, "", 0},
      {"high bytes are unsigned", S2("\xe9", "z", Gt), 0, "", -1},
      {"char at", Bytes().Text("hello").Num(2).Op(CharAt).End(), 1, "e", 0},
      {"multiply ignored on texts", Bytes().Text("x").Text("y").Op(Mul).End(), 1, "x", 0},
      {"lone end mark", Bytes().End(), 1, "", 0},
  };
  for (const auto& c : cases) {
    Value v = Evaluate(c.expr);
    EXPECT_EQ(v.kind, c.kind) << c.name;
    // Only the field that belongs to the expected kind is compared.
    if (c.kind == 1) EXPECT_EQ(v.str, c.str) << c.name;
    else EXPECT_DOUBLE_EQ(v.num, c.num) << c.name;
  }
}

TEST(Evaluator, StringSubtractionStopsPastPosition32767) {
  std::string a(40000, 'x');
  a += "ab";
  Value v = Evaluate(S2(a, "ab", Sub));
  EXPECT_EQ(v.str, a);
  // The occurrence at the front is within the limit and goes; the one behind the 40000 characters
  // stays.
  std::string b = "ab" + std::string(40000, 'x') + "ab";
  v = Evaluate(S2(b, "ab", Sub));
  EXPECT_EQ(v.str, std::string(40000, 'x') + "ab");
}

TEST(Evaluator, ArithmeticFaultsRaise) {
  // The kinds differ by operator: 1 / 0 and 0 / 0 are distinct faults, and mod has its own
  // zero-divide kind. Idiv rounds its operands first, so 0.4 counts as zero.
  struct Case {
    const char* name;
    Bytes expr;
    ErrorKind kind;
  } cases[] = {
      {"divide by zero", N2(1, 0, Div), ErrorKind::ZeroDivide},
      {"zero by zero", N2(0, 0, Div), ErrorKind::InvalidOp},
      {"idiv by zero", N2(1, 0.4, IDiv), ErrorKind::ZeroDivide},
      {"mod by zero", N2(1, 0, Mod), ErrorKind::IntZeroDivide},
      {"round outside 32 bits", N2(3e9, 1, And), ErrorKind::InvalidOp},
      {"negative base, fractional power", N2(-8, 0.5, Pow), ErrorKind::InvalidOp},
      {"multiply overflows", N2(1e308, 10, Mul), ErrorKind::Overflow},
      {"add overflows", N2(1.7e308, 1.7e308, Add), ErrorKind::Overflow},
  };
  for (const auto& c : cases) {
    try {
      Evaluate(c.expr);
      ADD_FAILURE() << c.name << " did not raise";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name;
    }
  }
}

TEST(Evaluator, ResultIsTheBottomEntry) {
  // Two numbers and no operator: the result is entry 0, not the top.
  Value v = Evaluate(Bytes().Num(1).Num(2).End());
  EXPECT_EQ(v.num, 1);
}

TEST(Evaluator, StackOverflowIsAnError) {
  Bytes b;
  // No operator takes anything off, so every push adds an entry: twelve numbers are too many, and
  // so are nine texts.
  for (int i = 0; i < 12; ++i) b.Num(i);
  b.End();
  EXPECT_THROW(Evaluate(b), RuntimeError);
  Bytes t;
  for (int i = 0; i < 9; ++i) t.Text("x");
  t.End();
  EXPECT_THROW(Evaluate(t), RuntimeError);
}

TEST(Evaluator, VariantAdaptsToItsExpression) {
  Bytes prog;  // variant 0 holding the integer 5
  Load(prog);
  rt.storage.DeclareScalar(kVariant, 0, false);
  Storage::StoreVariantNumber(rt.storage.VariantScalar(0), 5);
  // Replaces only the code and leaves the storage alone, so variant 0 keeps its value from one
  // expression to the next.
  auto eval = [](const Bytes& b) {
    rt.code.Assign(b.b);
    Value v{};
    v.kind = ExpressionEvaluator(v.num, v.str);
    return v;
  };
  // The variant comes before any text and is taken as a number, so its 5 does not appear in the
  // result. After a text, as in the next case, it is appended as "5".
  Value a = eval(Bytes().Var(9, 0).Text("x").Op(Add).End());
  EXPECT_EQ(a.kind, 1);
  EXPECT_EQ(a.str, "x");
  Value b = eval(Bytes().Text("x").Var(9, 0).Op(Add).End());
  EXPECT_EQ(b.str, "x5");
  Value c = eval(Bytes().Var(9, 0).Num(2).Op(Mul).End());
  EXPECT_EQ(c.num, 10);
  Storage::StoreVariantNumber(rt.storage.VariantScalar(0), 0.1);
  Value d = eval(Bytes().Text("v=").Var(9, 0).Op(Add).End());
  EXPECT_EQ(d.str, "v=0.1");
  // The variant now holds text, but after a number it is converted: 1 + 12.5 = 13.5.
  Storage::StoreVariantText(rt.storage.VariantScalar(0), "12.5");
  Value e = eval(Bytes().Num(1).Var(9, 0).Op(Add).End());
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.num, 13.5);
}

TEST(Evaluator, ReadsPastTheEndStopTheProgram) {
  // A literal whose value runs past the end of the stream.
  Bytes b;
  // Type 7 is a double and needs eight bytes, but only two follow.
  b.U8(2).U8(7).U8(1).U8(2);
  EXPECT_THROW(Evaluate(b), RuntimeError);
  // A variable outside its pool.
  EXPECT_THROW(Evaluate(Bytes().Var(3, 7).End()), RuntimeError);
  // A negative number must be refused as well, not only one past the end of the pool.
  EXPECT_THROW(Evaluate(Bytes().Var(3, -1).End()), RuntimeError);
}

}  // namespace
}  // namespace tailrun::test
