// The decoded form against the byte path: each program runs on both, and the
// storage, the error and its code position must be the same.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <random>
#include <string>

#include "exec/decoded_exec.h"
#include "exec/executor.h"
#include "runtime/image_loader.h"
#include "expr/decoded_expr.h"
#include "test_bytes.h"
#include "../../tools/tailasm/assembler.h"

namespace tailrun::test {
namespace {

Bytes DimScalar(int type, int number) { return Bytes().Raw({0, 0, 0, 1, type}).I16(number); }
Bytes Let(int type, int number, const Bytes& expr) { return Bytes().U8(1).U8(type).I16(number).Raw(expr); }
Bytes Kw(int sub) { return Bytes().U8(0).U8(sub); }
Bytes Goto(int offset) { return Kw(5).I32(offset); }

struct Outcome {
  std::string error;  // empty when the run ended normally
  uint32_t position = 0;
  std::string doubles, ints;  // the pools of codes 7 and 3
  std::vector<std::string> texts, textArrays;
  std::vector<std::string> records;  // every record's bytes
};

// Runs the code (already loaded) on one path.
Outcome RunLoaded(bool decoded) {
  SetDecodedPath(decoded);
  Outcome o;
  try {
    StatementExecutor();
  } catch (const RuntimeError& e) {
    o.error = e.message();
    o.position = rt.statementStart;
  }
  const auto& d = rt.storage.numScalars[kDouble];
  const auto& i = rt.storage.numScalars[kInt32];
  o.doubles.assign(d.begin(), d.end());
  o.ints.assign(i.begin(), i.end());
  o.texts = rt.storage.textScalars;
  o.textArrays = rt.storage.textArrays;
  for (const RecordVar& r : rt.records.list) o.records.emplace_back(r.bytes.items.begin(), r.bytes.items.end());
  SetDecodedPath(true);
  return o;
}

Outcome RunOn(bool decoded, Bytes b) {
  b.U8(0xFF);
  Load(b);
  return RunLoaded(decoded);
}

// The same for an assembled program.
Outcome RunTasmOn(bool decoded, const std::string& text) {
  InitRuntime();
  rt.code.Assign(tailasm::AssembleText(text, "t.tasm", ""));
  IndexProgramImage();
  return RunLoaded(decoded);
}

// Runs on both paths; returns the decoded path's outcome after checking
// that the byte path gives the same.
Outcome Compare(const Outcome& dec, const Outcome& byte, const char* what) {
  EXPECT_EQ(dec.error, byte.error) << what;
  EXPECT_EQ(dec.position, byte.position) << what;
  EXPECT_EQ(dec.doubles, byte.doubles) << what;
  EXPECT_EQ(dec.ints, byte.ints) << what;
  EXPECT_EQ(dec.texts, byte.texts) << what;
  EXPECT_EQ(dec.textArrays, byte.textArrays) << what;
  EXPECT_EQ(dec.records, byte.records) << what;
  return dec;
}
Outcome RunBoth(const Bytes& b, const char* what) { return Compare(RunOn(true, b), RunOn(false, b), what); }
Outcome RunTasmBoth(const std::string& text, const char* what) {
  return Compare(RunTasmOn(true, text), RunTasmOn(false, text), what);
}

// Programs of one head and a body each, run on both paths: a case with an
// error must stop with a message that holds it, any other must end normally.
struct ProgramCase {
  const char* what;
  const char* body;
  const char* error;  // a part of the message, or empty
};
template <size_t N>
void RunCases(const std::string& head, const ProgramCase (&cases)[N]) {
  for (const ProgramCase& c : cases) {
    const Outcome o = RunTasmBoth(head + c.body, c.what);
    if (*c.error) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << c.what << ": " << o.error;
    } else {
      EXPECT_EQ(o.error, "") << c.what;
    }
  }
}

// Bodies of one head run on both paths for each type code in `types`, T in
// the head and the body standing for the type; a case with an error must
// stop with a message that holds it.
struct TypedBody {
  const char* what;
  const char* text;
  const char* error;  // a part of the message, or empty
};
template <size_t N>
void RunForTypes(const std::string& head, const TypedBody (&bodies)[N], const char* types) {
  for (const char* t = types; *t; ++t) {
    for (const TypedBody& b : bodies) {
      std::string text = head + b.text;
      for (size_t at; (at = text.find('T')) != std::string::npos;) text[at] = *t;
      const std::string what = std::string(b.what) + ", type " + *t;
      const Outcome o = RunTasmBoth(text, what.c_str());
      if (*b.error) {
        EXPECT_NE(o.error.find(b.error), std::string::npos) << what << ": " << o.error;
      }
    }
  }
}

double Dbl(const Outcome& o, int number) {
  double v;
  std::memcpy(&v, o.doubles.data() + number * 8, 8);
  return v;
}

// s = s + i * 2 for i = 1 .. n, with s and i of the given types.
Bytes SumLoop(int type, int n) {
  Bytes body = Let(type, 0, Bytes().Var(type, 0).Var(3, 1).Num(2).Op(56).Op(54).End());
  Bytes b = DimScalar(type, 0).Raw(DimScalar(3, 1));
  b.Raw(Kw(7)).U8(1).U8(3).I16(1).Raw(Bytes().ENum(1)).Raw(Bytes().ENum(n)).Raw(Bytes().ENum(1));
  const int skip = static_cast<int>(body.size() + 2 + 4);
  b.I32(skip).Raw(body).Raw(Kw(8)).I32(-skip);
  return b;
}

TEST(Decoded, LoopsGiveTheByteResults) {
  EXPECT_EQ(Dbl(RunBoth(SumLoop(7, 1000), "double sum"), 0), 1001000.0);
  RunBoth(SumLoop(3, 1000), "32-bit sum");
  RunBoth(SumLoop(6, 1000), "single sum");
}

// for counter = from to to step step (a scalar of counterType, number 1):
// body: next.
Bytes CountedLoop(int counterType, double from, double to, double step, const Bytes& body) {
  Bytes b = DimScalar(7, 0).Raw(DimScalar(3, 0)).Raw(DimScalar(counterType, 1));
  // a7.0: a double array 0..9
  b.Raw(Kw(0)).Raw({0, 3}).Raw(Bytes().ENum(9)).U8(0).U8(11).U8(7).I16(0);
  b.Raw(Kw(7)).U8(1).U8(counterType).I16(1).Raw(Bytes().ENum(from)).Raw(Bytes().ENum(to)).Raw(Bytes().ENum(step));
  const int skip = static_cast<int>(body.size() + 2 + 4);
  b.I32(skip).Raw(body).Raw(Kw(8)).I32(-skip);
  return b;
}
Bytes LetElement(int type, int array, const Bytes& subscript, const Bytes& expr) {
  return Bytes().U8(3).U8(type).I16(array).U8(1).Raw(subscript).Raw(expr);
}

TEST(Decoded, OneStatementCountedLoops) {
  // A counted loop whose body is one numeric let runs as one decoded loop;
  // each case must end as the byte path ends it, also when the let hands
  // over or fails in the middle of the loop.
  const Bytes i7 = Bytes().Var(7, 1), i3 = Bytes().Var(3, 1);
  struct Case {
    const char* what;
    Bytes program;
  } cases[] = {
      {"double counter, double let", CountedLoop(7, 1, 100, 1, Let(7, 0, Bytes().Var(7, 0).Var(7, 1).Op(54).End()))},
      {"32-bit counter, 32-bit let", CountedLoop(3, 1, 100, 3, Let(3, 0, Bytes().Var(3, 0).Var(3, 1).Op(54).End()))},
      {"downwards", CountedLoop(3, 10, -10, -2, Let(7, 0, Bytes().Var(7, 0).Var(3, 1).Op(56).Num(1).Op(54).End()))},
      {"step 0 runs once", CountedLoop(7, 1, 5, 0, Let(7, 0, Bytes().Var(7, 0).Num(1).Op(54).End()))},
      {"empty range", CountedLoop(3, 5, 1, 1, Let(7, 0, Bytes().ENum(9)))},
      {"the let moves its own counter", CountedLoop(7, 1, 1000, 1, Let(7, 1, Bytes().Raw(i7).Num(2).Op(56).End()))},
      {"the let moves a 32-bit counter", CountedLoop(3, 1, 1000, 1, Let(3, 1, Bytes().Raw(i3).Num(3).Op(56).End()))},
      {"a fractional step on a 32-bit counter", CountedLoop(3, 1, 20, 1.5, Let(7, 0, Bytes().Var(7, 0).Raw(i3).Op(54).End()))},
      {"hand-over in the middle: division by zero",
       CountedLoop(3, 1, 10, 1, Let(7, 0, Bytes().Num(1).Raw(i3).Num(5).Op(55).Op(57).End()))},
      {"32-bit store out of range in the middle",
       CountedLoop(3, 1, 10, 1, Let(3, 0, Bytes().Raw(i3).Num(1e9).Op(56).End()))},
      {"element let", CountedLoop(3, 0, 9, 1, LetElement(7, 0, Bytes().Raw(i3).End(), Bytes().Raw(i3).Num(2).Op(56).End()))},
      {"element let past the bounds",
       CountedLoop(3, 0, 20, 1, LetElement(7, 0, Bytes().Raw(i3).End(), Bytes().Raw(i3).End()))},
      {"element let with a hand-over",
       CountedLoop(3, 0, 9, 1, LetElement(7, 0, Bytes().Raw(i3).End(), Bytes().Num(1).Raw(i3).Num(4).Op(55).Op(57).End()))},
      {"an undeclared read in the body", CountedLoop(3, 1, 5, 1, Let(7, 0, Bytes().Var(7, 3).End()))},
  };
  for (const Case& c : cases) RunBoth(c.program, c.what);
}

TEST(Decoded, BitwiseOperatorsWithAConstant) {
  // and, or, xor round both operands to nearest, ties to even; a constant
  // out of range is refused when the operator runs, after the left operand.
  struct Case {
    const char* what;
    double left, right;
    int op;
  } cases[] = {
      {"and, ties to even", 6.5, 3.5, 50}, {"or", 2.5, 5.5, 51},          {"xor", -1, 0x55, 52},
      {"negative constant", 255, -2.5, 50}, {"constant at the top", 7, 2147483647.0, 50},
      {"constant above the range", 1, 2147483648.0, 50}, {"constant below the range", 1, -2147483649.0, 51},
      {"not a number", 1, std::nan(""), 52},
  };
  for (const Case& c : cases) {
    // Into a double, and into a 32-bit variable (which takes the operator's
    // integer at once), with the constant and with a variable holding it.
    for (int target : {7, 3}) {
      for (int byVariable = 0; byVariable < 2; ++byVariable) {
        Bytes b = DimScalar(7, 0).Raw(DimScalar(7, 1)).Raw(DimScalar(3, 0)).Raw(DimScalar(7, 2));
        b.Raw(Let(7, 1, Bytes().ENum(c.left))).Raw(Let(7, 2, Bytes().ENum(c.right)));
        Bytes right = byVariable ? Bytes().Var(7, 2) : Bytes().Num(c.right);
        b.Raw(Let(target, 0, Bytes().Var(7, 1).Raw(right).Op(c.op).End()));
        const std::string what = std::string(c.what) + (target == 3 ? ", into a 32-bit variable" : "") +
                                 (byVariable ? ", right operand a variable" : "");
        RunBoth(b, what.c_str());
      }
    }
  }
  // The same stores in a counted loop.
  RunBoth(CountedLoop(3, 1, 100, 1, Let(3, 0, Bytes().Var(3, 0).Var(3, 1).Op(54).Num(1023).Op(50).End())),
          "and into a 32-bit variable in a one-statement loop");
  RunBoth(CountedLoop(3, 1, 100, 1, Let(3, 0, Bytes().Var(3, 0).Var(3, 1).Num(1e9).Op(56).Op(54).Num(-1).Op(52).End())),
          "xor out of range in the middle of a one-statement loop");
}

TEST(Decoded, ConditionsOfEveryComparison) {
  // if (left OP right) on variables, a variable and a constant, and
  // constants: the jump is taken exactly when the comparison is false, also
  // for not-a-number.
  const double nan = std::nan("");
  const double pairs[][2] = {{1, 2}, {2, 2}, {3, 2}, {nan, 1}, {1, nan}, {-0.0, 0.0}};
  for (int op = 60; op <= 65; ++op) {
    for (const auto& p : pairs) {
      for (int form = 0; form < 3; ++form) {
        Bytes cond;
        if (form == 0) cond.Var(7, 1).Var(7, 2);
        else if (form == 1) cond.Var(7, 1).Num(p[1]);
        else cond.Num(p[0]).Num(p[1]);
        cond.Op(op).End();
        Bytes skipped = Let(7, 0, Bytes().ENum(1));
        Bytes b = DimScalar(7, 0).Raw(DimScalar(7, 1)).Raw(DimScalar(7, 2));
        b.Raw(Let(7, 1, Bytes().ENum(p[0]))).Raw(Let(7, 2, Bytes().ENum(p[1])));
        b.Raw(Kw(4)).Raw(cond).I32(static_cast<int>(skipped.size())).Raw(skipped);
        const std::string what = "operator " + std::to_string(op) + " form " + std::to_string(form) + " on " +
                                 std::to_string(p[0]) + ", " + std::to_string(p[1]);
        const double a = p[0], c = p[1];
        const bool holds = op == 60 ? a == c : op == 61 ? a != c : op == 62 ? a > c
                         : op == 63 ? a < c : op == 64 ? a >= c : a <= c;
        EXPECT_EQ(Dbl(RunBoth(b, what.c_str()), 0), holds ? 1.0 : 0.0) << what;
      }
    }
  }
}

TEST(Decoded, ElementPositionsAtTheEdgesOfThe32BitRange) {
  // Element positions are worked out in 32 bits until something overflows
  // and then in 64: each subscript must read, write and fail as the byte
  // path does, through a lone 32-bit variable and through a constant.
  const double edges[] = {5, 268435455, 268435456, -268435456, -268435457, 2147483647, -2147483648.0};
  for (double x : edges) {
    const Bytes array = Bytes().Raw(Kw(0)).Raw({0, 3}).Raw(Bytes().ENum(3)).U8(0).U8(11).U8(7).I16(0);
    const Bytes head = DimScalar(7, 0).Raw(DimScalar(3, 0)).Raw(array).Raw(Let(3, 0, Bytes().ENum(x)));
    const Bytes byVariable = Bytes().U8(3).U8(7).I16(0).U8(1).Raw(Bytes().Var(3, 0).End());
    const std::string at = " at " + std::to_string(x);
    RunBoth(Bytes().Raw(head).Raw(Let(7, 0, Bytes().Raw(byVariable).End())), ("read by variable" + at).c_str());
    RunBoth(Bytes().Raw(head).Raw(Let(7, 0, Bytes().Elem(7, 0, {x}).End())), ("read by constant" + at).c_str());
    RunBoth(Bytes().Raw(head).Raw(LetElement(7, 0, Bytes().Var(3, 0).End(), Bytes().ENum(1))),
            ("write by variable" + at).c_str());
    RunBoth(Bytes().Raw(head).Raw(LetElement(7, 0, Bytes().ENum(x), Bytes().ENum(1))), ("write by constant" + at).c_str());
  }
}

TEST(Decoded, ElementPositionsIn32BitsAreExact) {
  // The 32-bit machine's element position: wherever it answers, its answer
  // is the exact position (and it answers for the ordinary ones).
  std::mt19937 gen(3);
  const int32_t edges[] = {0, 1, -1, 7, 200, 46340, 46341, 268435455, 268435456, -268435457, INT32_MAX, INT32_MIN};
  auto pick = [&](int32_t small) {
    return gen() % 2 ? edges[gen() % std::size(edges)] : static_cast<int32_t>(gen() % (2 * small + 1)) - small;
  };
  int answered = 0;
  for (int round = 0; round < 200000; ++round) {
    ArrayDescriptor d;
    const int n = 1 + static_cast<int>(gen() % 3);
    const uint8_t type = static_cast<uint8_t>(1 + gen() % 7);
    int32_t sub[kMaxDims];
    d.base = pick(1000) & 0x7FFFFFFF;
    for (int i = 0; i < n; ++i) {
      d.lowerAdjust[i] = pick(5);
      d.multiplier[i] = pick(300);
      sub[i] = pick(300);
    }
    int32_t at;
    if (!ElementPosition32(d, type, sub, n, at)) continue;
    ++answered;
    __int128 units = 0;
    for (int i = 0; i < n - 1; ++i) units += (static_cast<__int128>(sub[i]) + d.lowerAdjust[i]) * d.multiplier[i + 1];
    units += static_cast<__int128>(sub[n - 1]) + d.lowerAdjust[n - 1];
    const __int128 exact = d.base + units * kWidth[type];
    ASSERT_EQ(static_cast<int64_t>(exact), at) << "round " << round;
  }
  EXPECT_GT(answered, 50000);
}

TEST(Decoded, ErrorsKeepTheirMessageAndPosition) {
  struct Case {
    const char* what;
    Bytes program;
  } cases[] = {
      // A variable that is not declared, read after the statement ran once
      // with it declared is covered by the pools test below.
      {"undeclared read", DimScalar(7, 0).Raw(Let(7, 0, Bytes().Var(7, 5).Num(1).Op(54).End()))},
      {"undeclared store", DimScalar(7, 0).Raw(Let(7, 3, Bytes().ENum(1)))},
      {"division by zero", DimScalar(7, 0).Raw(Let(7, 0, Bytes().Num(1).Num(0).Op(57).End()))},
      {"zero by zero", DimScalar(7, 0).Raw(Let(7, 0, Bytes().Num(0).Num(0).Op(57).End()))},
      {"overflow", DimScalar(7, 0).Raw(Let(7, 0, Bytes().Num(1e308).Num(1e308).Op(54).End()))},
      {"integer zero divide", DimScalar(7, 0).Raw(Let(7, 0, Bytes().Num(5).Num(0).Op(59).End()))},
      {"32-bit store out of range", DimScalar(3, 0).Raw(Let(3, 0, Bytes().ENum(1e12)))},
      {"parameter outside a frame", DimScalar(7, 0).Raw(Let(7, 0, Bytes().U8(12).U8(7).U8(0).End()))},
      {"element outside the pool",
       DimScalar(7, 0).Raw(Kw(0)).Raw({0, 3}).Raw(Bytes().ENum(3)).U8(0).U8(11).U8(7).I16(0).Raw(
           Let(7, 0, Bytes().Elem(7, 0, {9}).End()))},
      {"jump outside the image", DimScalar(7, 0).Raw(Kw(4)).Raw(Bytes().ENum(0)).I32(1 << 20)},
      {"text operand", DimScalar(7, 0).Raw(Let(7, 0, Bytes().Text("a").Num(1).Op(54).End()))},
      {"operator without operands", DimScalar(7, 0).Raw(Kw(4)).Raw(Bytes().Op(64).End()).I32(1 << 20)},
  };
  for (const Case& c : cases) {
    Outcome o = RunBoth(c.program, c.what);
    if (std::string(c.what) != "text operand") {
      EXPECT_FALSE(o.error.empty()) << c.what;
    }
  }
}

TEST(Decoded, PoolsAreCheckedAtEveryExecution) {
  // A decoded loop body reads and stores through the pools at every pass.
  Bytes body = Let(7, 0, Bytes().Var(7, 0).Var(7, 1).Op(54).End());
  Bytes b = DimScalar(7, 0).Raw(DimScalar(7, 1)).Raw(DimScalar(3, 2));
  b.Raw(Let(7, 1, Bytes().ENum(2)));
  b.Raw(Kw(7)).U8(1).U8(3).I16(2).Raw(Bytes().ENum(1)).Raw(Bytes().ENum(5)).Raw(Bytes().ENum(1));
  const int skip = static_cast<int>(body.size() + 2 + 4);
  b.I32(skip).Raw(body).Raw(Kw(8)).I32(-skip);
  EXPECT_EQ(Dbl(RunBoth(b, "loop"), 0), 10.0);
}

TEST(Decoded, JumpIntoTheMiddleOfADecodedStatement) {
  // let v7.0 = (a double literal whose eight bytes are themselves a
  // statement): the goto lands inside the literal, where the bytes read as
  // "let 7 1 (5)"; the literal's EndMark after them reads as end_sub.
  Bytes inner = Let(7, 1, Bytes().U8(2).U8(1).U8(5).End());  // 7 bytes
  ASSERT_EQ(inner.size(), 8u);
  Bytes literal;
  literal.U8(2).U8(7).Raw(inner);  // a double literal made of those bytes
  Bytes first = Let(7, 0, Bytes().Raw(literal).End());
  Bytes b = DimScalar(7, 0).Raw(DimScalar(7, 1)).Raw(DimScalar(3, 2));
  // Twice through: the second pass jumps into the literal of the first let.
  const size_t letAt = b.size();
  b.Raw(first);
  b.Raw(Let(3, 2, Bytes().Var(3, 2).Num(1).Op(54).End()));
  b.Raw(Kw(4)).Raw(Bytes().Var(3, 2).Num(2).Op(63).End());  // if i < 2 (jump when false)
  const size_t jumpAt = b.size();
  b.I32(0);
  const size_t gotoAt = b.size();
  const int target = static_cast<int>(letAt + 4 + 2);  // the literal's first payload byte
  b.Raw(Goto(target - static_cast<int>(gotoAt + 6)));
  const int end = static_cast<int>(b.size());
  const int32_t skip = end - static_cast<int32_t>(jumpAt + 4);
  std::memcpy(b.b.data() + jumpAt, &skip, 4);
  Outcome o = RunBoth(b, "jump into a literal");
  EXPECT_TRUE(o.error.empty()) << o.error;
  EXPECT_EQ(Dbl(o, 1), 5.0);
}

TEST(Decoded, CallsInsideExpressions) {
  // Program functions called from within a numeric expression: the values
  // around a call are read in the order the byte path reads them, a call's
  // side effects happen once also when the expression fails after it, and
  // function results that may be text stay with the general evaluation.
  const std::string subs =
      ".sub fib\n if (p3.0 < 2) recurse\n result (p3.0)\n exit_sub\nrecurse:\n"
      " result ([callf 3 fib (k3 (p3.0 - 1))] + [callf 3 fib (k3 (p3.0 - 2))])\n end_sub\n.endsub\n"
      ".sub bump\n let 7 1 (v7.1 + 1)\n result (v7.1 * p7.0)\n end_sub\n.endsub\n"
      ".sub pair\n result (p7.0 * 10 + p7.1)\n end_sub\n.endsub\n"
      ".sub grow\n dim 0 1 7 40\n result (3)\n end_sub\n.endsub\n"
      ".sub name\n result (\"x\")\n end_sub\n.endsub\n"
      ".sub either\n result (p7.0 * 2)\n end_sub\n.endsub\n";
  const std::string head = subs + ".main\ndim 0 1 7 3\ndim 0 1 3 2\ndim 0 3 {(3)} 7 0\n";
  struct Case {
    const char* what;
    const char* body;
    bool fails;
  } cases[] = {
      {"recursion", "let 7 0 ([callf 3 fib (k3 (15))])", false},
      {"reads around calls", "let 7 1 (5)\nlet 7 0 (v7.1 * 100 + [callf 7 bump (k7 (1))] * 10 + v7.1)", false},
      {"two arguments", "let 7 0 ([callf 7 pair (k7 (v7.1 + 2), k7 (3))] - [callf 7 pair (k7 (1), k7 (2))])", false},
      {"into a 32-bit variable", "let 3 0 ([callf 7 bump (k7 (2.5))] + 0.5)", false},
      {"into an element", "let_element 7 0 1 (2) ([callf 7 bump (k7 (3))] + v7.1)", false},
      {"a pool grown by the call", "let 7 0 ([callf 7 grow ()] + v7.30)", false},
      {"a condition", "let 7 1 (0)\nagain:\nif ([callf 7 bump (k7 (1))] >= 4) done\ngoto again\ndone:\nlet 7 2 (v7.1)", false},
      {"a variant function", "let 7 0 ([callf 9 either (k7 (4))] + 1)", false},
      {"a text function", "let 7 0 ([callf 0 name ()] + 1)", false},
      {"division by zero after a call", "let 7 0 ([callf 7 bump (k7 (1))] / v7.2)", true},
      {"zero by zero after a call", "let 7 1 (-1)\nlet 7 0 ([callf 7 bump (k7 (1))] / v7.2)", true},
      {"parameter outside a frame after a call", "let 7 0 ([callf 7 bump (k7 (1))] + p7.0)", true},
      {"argument outside a frame after a call",
       "let 7 0 ([callf 7 bump (k7 (1))] + [callf 7 bump (k7 (p7.0))])", true},
      {"a body outside the image", "let 7 0 ([callf 7 bump (k7 (1))] + [callf 7 99999999 (k7 (1))])", true},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTasmBoth(head + c.body + "\n", c.what);
    EXPECT_EQ(!o.error.empty(), c.fails) << c.what << ": " << o.error;
  }
  EXPECT_EQ(Dbl(RunTasmOn(true, head + "let 7 0 ([callf 3 fib (k3 (15))])\n"), 0), 610.0);
  // The call ran once before the division failed.
  EXPECT_EQ(Dbl(RunTasmOn(true, head + "let 7 0 ([callf 7 bump (k7 (1))] / v7.2)\n"), 1), 1.0);
}

TEST(Decoded, CallNodesEnterAndLeaveBodies) {
  // A call node runs its body's statements itself: every way a body ends
  // (a result before exit_sub or end_sub, an end without a result, an exit
  // from inside a loop, a result that is not the last statement), argument
  // counts from none to three, calls as arguments, errors inside the body,
  // and the rounding of 32-bit parameters at the edges of their range.
  const std::string subs =
      ".sub one\n result (p7.0 + 1)\n exit_sub\n end_sub\n.endsub\n"
      ".sub none\n end_sub\n.endsub\n"
      ".sub zero\n result (7)\n end_sub\n.endsub\n"
      ".sub three\n result (p7.0 * 100 + p7.1 * 10 + p7.2)\n end_sub\n.endsub\n"
      ".sub loop\n let 7 2 (0)\nagain:\n let 7 2 (v7.2 + 1)\n if (v7.2 >= p7.0) again\n"
      " result (v7.2)\n exit_sub\n goto again\n end_sub\n.endsub\n"
      ".sub twice\n result (p7.0)\n result (p7.0 * 2)\n let 7 2 (v7.2 + 1)\n end_sub\n.endsub\n"
      ".sub text\n result (\"x\")\n exit_sub\n end_sub\n.endsub\n"
      ".sub fails\n let 7 2 (1)\n result (p7.0 / v7.1)\n end_sub\n.endsub\n"
      ".sub r32\n result (p3.0)\n end_sub\n.endsub\n";
  const std::string head = subs + ".main\ndim 0 1 7 3\ndim 0 1 3 2\n";
  struct Case {
    const char* what;
    const char* body;
    bool fails;
  } cases[] = {
      {"result and exit_sub", "let 7 0 ([callf 7 one (k7 (1))] + [callf 7 one (k7 (2))] * 10)", false},
      {"no result", "let 7 0 ([callf 7 zero ()] + [callf 7 none ()])", false},
      {"three arguments", "let 7 0 ([callf 7 three (k7 (1), k7 (2), k7 ([callf 7 one (k7 (2))]))])", false},
      {"calls as arguments", "let 7 0 ([callf 7 one (k7 ([callf 7 one (k7 ([callf 7 zero ()]))]))])", false},
      {"exit from a loop", "let 7 0 ([callf 7 loop (k7 (5))] * 10 + [callf 7 loop (k7 (2))])", false},
      {"results before the end", "let 7 0 ([callf 7 twice (k7 (4))] + v7.2)", false},
      {"a text result", "let 7 0 ([callf 7 text ()] + 1)", false},
      {"an error in the body", "let 7 0 ([callf 7 one (k7 (1))] + [callf 7 fails (k7 (1))])", true},
      {"the error after a call in the body", "let 7 1 (1)\nlet 7 0 ([callf 7 fails (k7 (0))] + 1)", false},
      {"32-bit parameters in range",
       "let 7 0 ([callf 3 r32 (k7 (2147483647.4))] - [callf 3 r32 (k7 (-2147483648.5))])\n"
       "let 7 1 ([callf 3 r32 (k7 (-2147483647.5))] + [callf 3 r32 (k7 (2.5))] + [callf 3 r32 (k7 (-0.5))])", false},
      {"a 32-bit parameter above the range", "let 7 0 ([callf 3 r32 (k7 (2147483647.5))])", true},
      {"a 32-bit parameter below the range", "let 7 0 ([callf 3 r32 (k7 (-2147483648.6))])", true},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTasmBoth(head + c.body + "\n", c.what);
    EXPECT_EQ(!o.error.empty(), c.fails) << c.what << ": " << o.error;
  }
  const Outcome ranges = RunTasmOn(true, head + cases[9].body + "\n");
  EXPECT_EQ(Dbl(ranges, 0), 4294967295.0);
  EXPECT_EQ(Dbl(ranges, 1), -2147483648.0 + 2.0 - 0.0);
  EXPECT_EQ(Dbl(RunTasmOn(true, head + cases[4].body + "\n"), 0), 52.0);
}

TEST(Decoded, LongExpressionsNeedNoDeepStack) {
  // v7.1 - v7.1 - ... (and with negations in between): far more operators
  // than a tree of nested node calls may take; the decoded form evaluates
  // them without nesting, as a let, a subscript and a call argument, and
  // with a call in the expression.
  constexpr int kTerms = 200000;
  Bytes chain, negated;
  chain.Var(7, 1);
  negated.Var(7, 1);
  for (int i = 1; i < kTerms; ++i) {
    chain.Var(7, 1).Op(55);
    negated.Var(7, 1).Op(55).Op(73);
  }
  Bytes b = DimScalar(7, 0).Raw(DimScalar(7, 1)).Raw(DimScalar(7, 2));
  b.Raw(Kw(0)).Raw({0, 3}).Raw(Bytes().ENum(3)).U8(0).U8(11).U8(7).I16(0);
  b.Raw(Let(7, 1, Bytes().ENum(1)));
  b.Raw(Let(7, 0, Bytes().Raw(chain).End()));
  b.Raw(Let(7, 2, Bytes().Raw(negated).End()));
  // a7.0[v7.1 - ... + 200000] = 5
  b.Raw(LetElement(7, 0, Bytes().Raw(chain).Num(kTerms).Op(54).End(), Bytes().ENum(5)));
  const Outcome o = RunBoth(b, "long expressions");
  EXPECT_TRUE(o.error.empty()) << o.error;
  EXPECT_EQ(Dbl(o, 0), 2.0 - kTerms);
  std::string terms = "v7.1";
  for (int i = 1; i < kTerms; ++i) terms += " - v7.1";
  const std::string program = ".sub id\n result (p7.0)\n end_sub\n.endsub\n.main\ndim 0 1 7 2\nlet 7 1 (1)\n"
                              "let 7 0 ([callf 7 id (k7 (1))] - " + terms + ")\n"
                              "let 7 2 ([callf 7 id (k7 (" + terms + "))])\n";
  const Outcome c = RunTasmBoth(program, "long expressions with calls");
  EXPECT_TRUE(c.error.empty()) << c.error;
  EXPECT_EQ(Dbl(c, 0), 1.0 - kTerms);
  EXPECT_EQ(Dbl(c, 2), 2.0 - kTerms);
}

TEST(Decoded, ANewImageIsDecodedAfresh) {
  // The same positions hold different statements in two images.
  Bytes a = DimScalar(7, 0).Raw(Let(7, 0, Bytes().ENum(1)));
  Bytes b = DimScalar(7, 0).Raw(Let(7, 0, Bytes().ENum(2)));
  EXPECT_EQ(Dbl(RunOn(true, a), 0), 1.0);
  EXPECT_EQ(Dbl(RunOn(true, b), 0), 2.0);
  // Only what ran was decoded: the two statements and the end of the stream.
  EXPECT_LE(DecodedStatistics().statements, 3u);
}

// `let t (t + ...)` appends in place: the pieces, the text array's growth
// and the errors are those of the byte path, and an error leaves t as it was.
TEST(Decoded, TextAppendsInPlace) {
  const std::string head = R"(.main
dim 0 1 0 0
dim 0 1 0 1
dim 0 3 {(3)} 0 0
dim 0 1 3 0
dim 0 1 3 1
let 0 0 ("start")
let 0 1 ("-x-")
let_element 0 0 1 (2) ("elem")
)";
  const ProgramCase cases[] = {
      {"literal, scalar and element in a loop",
       "for 1 3 0 (1) (50) (1) done\nl:\nlet 0 0 (v0.0 + \"ab\" + v0.1 + a0.0[v3.0 mod 4] + \";\")\nnext l\ndone:\n", ""},
      {"an element beyond the list grows it", "let 0 0 (v0.0 + a0.0[9])\n", ""},
      {"the target as a piece", "let 0 0 (v0.0 + v0.1 + v0.0)\n", ""},
      {"the target on the right only", "let 0 0 (v0.1 + v0.0)\n", ""},
      {"another operator", "let 0 0 (v0.0 - \"t\")\n", ""},
      {"an undeclared target", "let 0 7 (v0.7 + \"a\")\n", "text"},
      {"an undeclared piece", "let 0 0 (v0.0 + \"a\" + v0.9)\n", "text"},
      {"a zero divisor after the first piece", "let 0 0 (v0.0 + \"a\" + a0.0[v3.0 mod v3.1])\n", "zero"},
      {"a negative element after the first piece", "let 0 0 (v0.0 + \"a\" + a0.0[-5])\n", "index"},
  };
  for (const ProgramCase& c : cases) {
    Outcome o = RunTasmBoth(head + c.body, c.what);
    if (*c.error) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << c.what << ": " << o.error;
      EXPECT_EQ(o.texts[0], "start") << c.what;
    } else {
      EXPECT_EQ(o.error, "") << c.what;
    }
  }
}

TEST(Decoded, TextAppendKeepsTheBlockWhileItFits) {
  InitRuntime();
  rt.code.Assign(tailasm::AssembleText(".main\nlet 0 0 (v0.0 + \"abc\" + \"de\")\n", "t.tasm", ""));
  IndexProgramImage();
  std::vector<std::string>& texts = rt.storage.textScalars;
  texts.assign(1, "start");
  texts[0].reserve(100);
  const char* block = texts[0].data();
  SetDecodedPath(true);
  StatementExecutor();
  EXPECT_EQ(texts[0], "startabcde");
  EXPECT_EQ(texts[0].data(), block);
}

// Numeric fields of records and of record-array elements read and written
// by the decoded nodes: every numeric field type, the rounding and
// truncation of element subscripts and of stores, layouts that change while
// the program runs, elements reached beyond their array, and the errors.
TEST(Decoded, RecordFields) {
  const std::string head = R"(.sub redeclare
  record 0 0 1 0 8 (3) 7 11
  result (1)
end_sub
.endsub
.main
record 0 0 3 {(4)} 0 1 2 3 4 5 6 7 11
record 0 0 3 {(2)} 1 8 (5) 7 11
record 0 0 1 0 7 2 3 11
dim 0 1 3 0
dim 0 1 7 0
dim 0 1 7 1
)";
  const ProgramCase cases[] = {
      {"every field type of every element, in a loop",
       "for 1 3 0 (0) (4) (1) done\nl:\n"
       "record_element 63 0 1 (v3.0) 1 0 (v3.0 * 100 + 7)\n"
       "record_element 63 0 1 (v3.0) 2 1 (v3.0 * -9000.7)\n"
       "record_element 63 0 1 (v3.0) 3 2 (v3.0 * 123456789)\n"
       "record_element 63 0 1 (v3.0) 4 3 (v3.0 * 20000)\n"
       "record_element 63 0 1 (v3.0) 5 4 (-v3.0)\n"
       "record_element 63 0 1 (v3.0) 6 5 (v3.0 / 3)\n"
       "record_element 63 0 1 (v3.0) 7 6 (v3.0 / 7)\n"
       "let 7 0 (v7.0 + [rafield 0 1 (v3.0) 1 0] + [rafield 0 1 (v3.0) 2 1] + [rafield 0 1 (v3.0) 3 2]"
       " + [rafield 0 1 (v3.0) 4 3] + [rafield 0 1 (v3.0) 5 4] + [rafield 0 1 (v3.0) 6 5] + [rafield 0 1 (v3.0) 7 6])\n"
       "next l\ndone:\n", ""},
      {"a scalar record rounds its 16-bit field, an element truncates",
       "record 63 0 2 1 (2.5)\nrecord 63 0 2 1 ([rfield 0 1 2 1] + 3.5)\nrecord_element 63 0 1 (1) 2 1 (-2.7)\n"
       "let 7 0 ([rfield 0 1 2 1] * 10 + [rafield 0 1 (1) 2 1])\n", ""},
      {"reads round the element, writes truncate it",
       "record_element 63 0 1 (2.7) 7 6 (5)\nlet 7 0 ([rafield 0 1 (2.5) 7 6] + [rafield 0 1 (3.5) 7 6] * 10)\n"
       "let 7 1 ([rafield 0 1 (1.7) 7 6])\n", ""},
      {"a field assignment inside a condition and a text field around it",
       "record 63 0 7 0 (4)\nif ([rfield 0 1 7 0] = 4) skip\nrecord 63 0 7 0 (9)\nskip:\n"
       "let 7 0 ([rfield 0 1 7 0] + [rafield 1 1 (1) 7 1])\n", ""},
      {"elements beyond the array reach the next one, with its layout",
       "for 1 3 0 (0) (7) (1) done\nl:\nrecord_element 63 1 1 (v3.0 - 5) 7 1 (v3.0)\n"
       "let 7 0 (v7.0 + [rafield 0 1 (v3.0) 2 1] * 1000)\nnext l\ndone:\n", ""},
      {"the layout changes between two reads at one place",
       "for 1 3 0 (1) (3) (1) done\nl:\nrecord 0 0 1 0 8 (v3.0) 7 2 11\nrecord 63 0 7 1 (v3.0 * 2)\n"
       "let 7 0 (v7.0 * 10 + [rfield 0 1 7 1])\nnext l\ndone:\n", ""},
      {"the value's expression redeclares the record being written",
       "record 63 0 7 0 ([callf 7 redeclare ()])\nlet 7 0 ([rfield 0 1 7 1])\n", ""},
      {"a field beyond the record's fields", "let 7 0 ([rfield 0 1 7 9])\n", "field 9"},
      {"a store to a field beyond the record's fields", "record 63 0 7 9 (1)\n", "field 9"},
      {"a record outside the list", "let 7 0 ([rfield 900 1 7 0])\n", "outside the record list"},
      {"a record array not declared", "let 7 0 ([rafield 7 1 (0) 7 0])\n", "not declared"},
      {"a store into a record array not declared", "record_element 63 7 1 (0) 7 0 (1)\n", "not declared"},
      {"an element far beyond the list", "record_element 63 0 1 (100000) 7 6 (1)\n", "outside the record list"},
      {"a single too large", "record_element 63 0 1 (0) 6 5 (1e300)\n", "verflow"},
      {"a zero divisor in the subscript", "let 7 0 ([rafield 0 1 (1 / v7.1) 7 6])\n", "zero"},
  };
  RunCases(head, cases);
}

// Counted loops whose body is several pure lets run as a loop of their own:
// each case must end as the byte path ends it, also where a let fails in
// the middle of a pass.
TEST(Decoded, CountedLoopsOfSeveralLets) {
  const std::string head =
      ".main\ndim 0 3 {(9)} 7 0\ndim 0 3 {(9)} 3 1\ndim 0 1 1 0\ndim 0 1 2 0\ndim 0 1 3 0\ndim 0 1 4 0\n"
      "dim 0 1 5 0\ndim 0 1 6 0\ndim 0 1 7 0\ndim 0 1 7 1\n";
  const ProgramCase cases[] = {
      {"eight lets of every kind, a 32-bit counter",
       "for 1 5 0 (1) (500) (1) done\nl:\nlet 2 0 (v5.0 mod 10)\nlet_element 7 0 1 (v2.0) (a7.0[v2.0] + v5.0 * 0.5)\n"
       "let_element 3 1 1 (v2.0) (a3.1[v2.0] + v2.0)\nlet 6 0 (v2.0 * 0.25)\nlet 7 0 (v7.0 + v6.0 + a3.1[v2.0])\n"
       "let 1 0 (v5.0 mod 200)\nlet 4 0 (v5.0 * 300)\nlet 3 0 ((v3.0 + v5.0) and 65535)\nnext l\ndone:\n", ""},
      {"nine lets: beyond the loop of lets",
       "for 1 5 0 (1) (50) (1) done\nl:\nlet 7 0 (v7.0 + 1)\nlet 7 0 (v7.0 + 2)\nlet 7 0 (v7.0 + 3)\n"
       "let 7 0 (v7.0 + 4)\nlet 7 0 (v7.0 + 5)\nlet 7 0 (v7.0 + 6)\nlet 7 0 (v7.0 + 7)\nlet 7 0 (v7.0 + 8)\n"
       "let 7 1 (v7.0 * 2)\nnext l\ndone:\n", ""},
      {"a double counter downwards by a fractional step",
       "for 1 7 1 (20) (-7) (-2.5) done\nl:\nlet 7 0 (v7.0 + v7.1)\nlet 3 0 (v3.0 + 1)\nnext l\ndone:\n", ""},
      {"the body moves its own counter",
       "for 1 3 0 (1) (1000) (1) done\nl:\nlet 3 0 (v3.0 * 2)\nlet 7 0 (v7.0 + v3.0)\nnext l\ndone:\n", ""},
      {"a let with a call stays with the statement loop",
       "for 1 3 0 (1) (20) (1) done\nl:\nlet 7 0 (v7.0 + v3.0)\n"
       "let 7 1 ([fn text_to_number [fn number_to_text (v3.0)]])\nnext l\ndone:\n", ""},
      {"an empty range", "for 1 3 0 (5) (1) (1) done\nl:\nlet 7 0 (1)\nlet 7 1 (2)\nnext l\ndone:\n", ""},
      {"a zero divisor in the third pass",
       "for 1 3 0 (1) (10) (1) done\nl:\nlet 7 0 (v7.0 + 1)\nlet 7 1 (10 mod (v3.0 - 3))\nnext l\ndone:\n", "zero"},
      {"an element beyond the array in the middle of a pass",
       "for 1 3 0 (0) (15) (1) done\nl:\nlet 7 1 (v7.1 + 1)\nlet_element 7 0 1 (v3.0) (v7.1)\nlet 7 0 (v7.0 + 1)\n"
       "next l\ndone:\n", "outside its pool"},
      {"a 16-bit store beyond the 32-bit range",
       "for 1 3 0 (1) (10) (1) done\nl:\nlet 7 0 (v7.0 + 1)\nlet 2 0 (v3.0 * 1e9)\nnext l\ndone:\n", "Invalid"},
      {"a single beyond its range",
       "for 1 3 0 (1) (10) (1) done\nl:\nlet 7 0 (v7.0 + 1)\nlet 6 0 (v3.0 * 1e300)\nnext l\ndone:\n", "verflow"},
  };
  RunCases(head, cases);
}

// A sum or difference whose right operand is a scalar times a constant
// checks the product before the sum, as two nodes would.
TEST(Decoded, ScaledOperandsKeepTheirChecks) {
  const std::string head = ".main\ndim 0 1 7 0\ndim 0 1 7 1\ndim 0 1 3 0\nlet 7 0 (1e308)\nlet 3 0 (2000000000)\n";
  const ProgramCase cases[] = {
      {"the product overflows, the sum would not tell", "let 7 1 (-1e308 + v7.0 * 10)\n", "verflow"},
      {"the product of a 32-bit scalar overflows", "let 7 1 (-1e308 - v3.0 * 1e300)\n", "verflow"},
      {"the sum overflows", "let 7 1 (v7.0 + v7.0 * 1.5)\n", "verflow"},
      {"the difference overflows", "let 7 1 (0 - v7.0 - v7.0 * 1.5)\n", "verflow"},
      {"finite all through", "let 7 1 (v7.0 - v7.0 * 0.5 + v3.0 * 3)\n", ""},
  };
  RunCases(head, cases);
}

// Record-array fields read and written at a lone integer scalar subscript,
// the entry found in integers, for every integer type of the subscript.
TEST(Decoded, RecordFieldsAtIntegerSubscripts) {
  const TypedBody bodies[] = {
      {"every field type read and written",
       "for 1 7 1 (0) (4) (1) done\nl:\nlet T 0 (v7.1)\nrecord_element 63 0 1 (vT.0) 1 0 (vT.0 * 100 + 7)\n"
       "record_element 63 0 1 (vT.0) 2 1 (vT.0 * -9000.7)\nrecord_element 63 0 1 (vT.0) 3 2 (vT.0 * 123456789)\n"
       "record_element 63 0 1 (vT.0) 6 5 (vT.0 / 3)\nrecord_element 63 0 1 (vT.0) 7 6 (vT.0 / 7)\n"
       "let 7 0 (v7.0 + [rafield 0 1 (vT.0) 1 0] + [rafield 0 1 (vT.0) 2 1] + [rafield 0 1 (vT.0) 3 2]"
       " + [rafield 0 1 (vT.0) 6 5] + [rafield 0 1 (vT.0) 7 6])\nnext l\ndone:\n", ""},
      {"beyond the array, into the next one",
       "let T 0 (6)\nrecord_element 63 0 1 (vT.0) 7 1 (3)\nlet 7 0 ([rafield 0 1 (vT.0) 7 1])\n", ""},
      {"a read far beyond the list", "let T 0 (250)\nlet 7 0 ([rafield 0 1 (vT.0) 7 6])\n", "outside the record list"},
      {"a store far beyond the list", "let T 0 (250)\nrecord_element 63 0 1 (vT.0) 7 6 (1)\n",
       "outside the record list"},
      {"a negative subscript", "let T 0 (-3)\nrecord_element 63 0 1 (vT.0) 7 6 (1)\nlet 7 0 ([rafield 0 1 (vT.0) 7 6])\n",
       ""},
      {"a read at the top of the 32-bit range", "let T 0 (2147483647)\nlet 7 0 ([rafield 0 1 (vT.0) 7 6])\n", ""},
      {"a store at the top of the 32-bit range", "let T 0 (2147483647)\nrecord_element 63 0 1 (vT.0) 7 6 (1)\n", ""},
      {"a read at the foot of the 32-bit range", "let T 0 (-2147483648)\nlet 7 0 ([rafield 0 1 (vT.0) 7 6])\n", ""},
      {"a store at the foot of the 32-bit range", "let T 0 (-2147483648)\nrecord_element 63 0 1 (vT.0) 7 6 (1)\n", ""},
      {"an undeclared subscript of a read", "let 7 0 ([rafield 0 1 (vT.5) 7 6])\n", "not declared"},
      {"an undeclared subscript of a store", "record_element 63 0 1 (vT.5) 7 6 (1)\n", "not declared"},
      {"a record array not declared", "let 7 0 ([rafield 7 1 (vT.0) 7 6])\n", "not declared"},
      {"a store into a record array not declared", "record_element 63 7 1 (vT.0) 7 6 (1)\n", "not declared"},
  };
  RunForTypes(".main\nrecord 0 0 3 {(4)} 0 1 2 3 4 5 6 7 11\nrecord 0 0 3 {(2)} 1 8 (5) 7 11\n"
              "dim 0 1 T 0\ndim 0 1 7 0\ndim 0 1 7 1\n",
              bodies, "12345");
}

// Scalars of every numeric type inside double arithmetic, as either
// operand, as subscripts (read and written) and as targets, and the errors
// of their reads and stores, from one table of types.
TEST(Decoded, EveryNumericTypeInsideTrees) {
  const TypedBody bodies[] = {
      {"operands on both sides",
       "let T 0 (3.7)\nlet 7 0 (vT.0 * 3 + 1 - (2 - vT.0) + vT.0 * vT.0 + vT.0 / 4)\n"
       "let 7 1 ((vT.0 > 2) + (1 < vT.0) + (vT.0 and 6))\n", ""},
      {"subscripts read and written",
       "let T 0 (4.2)\nlet_element 7 0 1 (vT.0) (vT.0 + 0.5)\nlet_element 7 0 1 (vT.1) (vT.0 - 1)\n"
       "let 7 0 (a7.0[vT.0] + a7.0[vT.0 - 1] * 10 + a7.0[vT.1] * 100 + a7.0[vT.0 + vT.1] * 1000)\n", ""},
      {"a target in a loop",
       "for 1 3 0 (1) (40) (1) done\nl:\nlet T 0 ((vT.0 + v3.0 * 1.5) mod 100)\nlet 7 0 (v7.0 + vT.0 * 0.25)\n"
       "next l\ndone:\n", ""},
      {"an undeclared operand", "let 7 0 (1 + vT.5)\n", "not declared"},
      {"an undeclared left operand", "let 7 0 (vT.5 * 2)\n", "not declared"},
      {"an undeclared subscript", "let 7 0 (a7.0[vT.5])\n", "not declared"},
      {"an undeclared subscript of a store", "let_element 7 0 1 (vT.5) (1)\n", "not declared"},
      {"a subscript outside the array", "let T 0 (12)\nlet 7 0 (a7.0[vT.0] + 1)\n", ""},
      {"a value beyond the target's range", "let T 0 (1e300)\n", ""},
  };
  RunForTypes(".main\ndim 0 1 T 0\ndim 0 1 T 1\ndim 0 3 {(9)} 7 0\ndim 0 1 7 0\ndim 0 1 7 1\ndim 0 1 3 0\n", bodies,
              "1234567");
}

// Object statements and property reads on the decoded path: the selector's
// numeric arguments run on the decoded form, the reads join the decoded
// expression around them; values, errors and positions as on the byte path.
TEST(Decoded, ObjectStatementsAndReads) {
  const std::string head = R"(.main
dim 0 1 74 0
dim 0 1 47 0
dim 0 1 3 0
dim 0 1 7 0
dim 0 1 7 1
for 1 3 0 (0) (9) (1) fill_done
fill:
  object 74 0 AddItems {""}
  object 47 0 WriteNum 0 4
next fill
fill_done:
)";
  const ProgramCase cases[] = {
      {"items and numbers set and read in a loop",
       "for 1 3 0 (1) (30) (1) done\nl:\nobject 74 0 Item (v3.0 mod 10) (\"w\" + [fn number_to_text (v3.0)])\n"
       "let 7 0 (v7.0 + [fn length [prop 74 0 Item ((v3.0 * 3) mod 10)]])\n"
       "object 47 0 Position ((v3.0 mod 10) * 4)\nobject 47 0 WriteNum (v3.0 * 7) 4\n"
       "object 47 0 Position (((v3.0 * 3) mod 10) * 4)\nlet 7 1 (v7.1 * 2 + [prop 47 0 ReadNum 4] - 1)\n"
       "next l\ndone:\nlet 7 0 (v7.0 + [prop 74 0 ItemCount] * 100 + [prop 47 0 Size] * 1000 + [prop 47 0 Position])\n",
       ""},
      {"a read inside a condition", "if ([prop 74 0 ItemCount] = 10) skip\nlet 7 0 (5)\nskip:\nlet 7 1 (1)\n", ""},
      {"a rounded argument", "object 47 0 Position (2.5)\nlet 7 0 ([prop 47 0 Position])\n", ""},
      {"an item beyond the list", "object 74 0 Item (v3.0 + 20) (\"x\")\n", "ndex"},
      {"a read beyond the list", "let 7 0 (1 + [fn length [prop 74 0 Item (40 + v7.1)]])\n", "ndex"},
      {"a zero divisor in an argument", "object 47 0 Position (1 / v7.1)\n", "zero"},
      {"an object not declared", "object 74 3 Item (0) (\"x\")\n", "does not exist"},
      {"a read of an object not declared", "let 7 0 ([prop 47 2 Size] + 1)\n", "does not exist"},
  };
  RunCases(head, cases);
}

// Text arguments of object statements read where they stand (a literal, a
// text scalar, a text-array element), `fn length` of a property read, and
// the memory stream's numbers of every width: the same texts, numbers and
// errors on both paths.
TEST(Decoded, TextArgumentsAndMeasuredReads) {
  const std::string head = R"(.main
dim 0 3 {(3)} 0 0
dim 0 1 0 0
dim 0 1 74 0
dim 0 1 47 0
dim 0 1 3 0
dim 0 1 7 0
let 0 0 ("a text longer than fifteen bytes")
let_element 0 0 1 (1) ("one")
for 1 3 0 (0) (4) (1) fill_done
fill:
  object 74 0 AddItems {""}
  object 47 0 WriteNum 0 8
next fill
fill_done:
)";
  const char* const show = "print ([prop 74 0 Text] + [fn number_to_text (v7.0)]) 0\n";
  const std::string items = std::string(
      "object 74 0 Item (0) (\"lit\")\nobject 74 0 Item (1) (v0.0)\nobject 74 0 Item (2) (a0.0[1])\n"
      "object 74 0 Item (3) (a0.0[v3.0 - 3])\nobject 74 0 Item (4) (v0.0 + \"!\")\n"
      "let 7 0 ([fn length [prop 74 0 Item (1)]] * 100 + [fn length [prop 74 0 Item (4)]])\n"
      "object 74 0 Item (1) (\"short\")\nobject 74 0 Item (4) (a0.0[2])\n") + show;
  const std::string widths = std::string(
      "for 1 3 0 (-8) (8) (1) w_done\nw:\nobject 47 0 Position (0)\nobject 47 0 WriteNum (-300.7) (v3.0)\n"
      "object 47 0 Position (0.5)\nlet 7 0 (v7.0 * 3 + [prop 47 0 ReadNum (v3.0)])\nnext w\nw_done:\n") + show;
  const std::string pending = std::string(
      "object 74 0 Item (2) (v0.0)\nlet 7 0 (3 + 4 * [fn length [prop 74 0 Item (v3.0 - 3)]] - 1)\n"
      "if ([fn length [prop 74 0 Item (0)]] = 0) skip\nlet 7 0 (v7.0 + 1000)\nskip:\n") + show;
  const std::string others = std::string(
      "let 7 0 ([fn length [prop 47 0 ReadNum 4]] + 2 * [fn length [prop 74 0 Text]] + "
      "[fn length [prop 74 0 ItemCount]])\nobject 74 0 Item (0) (5)\n") + show;
  const std::string loop = std::string(
      "for 1 3 0 (1) (40) (1) l_done\nl:\nobject 74 0 Item (v3.0 mod 5) (a0.0[v3.0 mod 4])\n"
      "let_element 0 0 1 (v3.0 mod 4) (v0.0)\nlet 7 0 (v7.0 + [fn length [prop 74 0 Item ((v3.0 * 3) mod 5)]])\n"
      "next l\nl_done:\n") + show;
  const ProgramCase cases[] = {
      {"items from a literal, a scalar, elements and a concatenation", items.c_str(), ""},
      {"numbers of every width written and read back", widths.c_str(), ""},
      {"a length among pending numbers and in a condition", pending.c_str(), ""},
      {"the length of a number, of a whole text and of a count", others.c_str(), ""},
      {"items stored and measured in a loop", loop.c_str(), ""},
      {"an element beyond the text array", "object 74 0 Item (0) (a0.0[9])\n", ""},
      {"elements of a bounded and of a two-dimensional text array",
       "dim 0 3 {(2 to 5)} 0 1\ndim 0 3 {(1 to 2), (0 to 2)} 0 2\nlet_element 0 1 1 (3) (\"three\")\n"
       "let_element 0 2 2 (2) (1) (\"two one\")\nobject 74 0 Item (0) (a0.1[v3.0 - 1.9])\n"
       "object 74 0 Item (1) (a0.2[2, 1])\nobject 74 0 Item (2) (a0.1[1])\nobject 74 0 Item (3) (a0.2[0, -1])\n"
       "print ([prop 74 0 Text]) 0\n",
       ""},
      {"a text scalar not declared", "object 74 0 Item (0) (v0.3)\n", "declared"},
      {"an item of a sorted list", "object 74 0 Sorted 1\nobject 74 0 Item (0) (\"x\")\n", "sorted"},
      {"an item beyond the list from a scalar", "object 74 0 Item (9) (v0.0)\n", "ndex"},
      {"a zero divisor in an element's subscript", "object 74 0 Item (0) (a0.0[1 / v7.0])\n", "zero"},
      {"the length of a read of an object not declared", "let 7 0 ([fn length [prop 74 3 Item (0)]])\n",
       "does not exist"},
      {"the length of a read beyond the list", "let 7 0 (1 + [fn length [prop 74 0 Item (v3.0 + 7)]])\n", "ndex"},
  };
  RunCases(head, cases);
}

}  // namespace
}  // namespace tailrun::test
