// The statement loop, control flow, calls and frames.
#include <gtest/gtest.h>

#include "exec/executor.h"
#include "exec/frames.h"
#include "test_bytes.h"

namespace tailrun::test {
namespace {

// Statement builders.
Bytes DimScalar(int type, int number) { return Bytes().Raw({0, 0, 0, 1, type}).I16(number); }
Bytes Let(int type, int number, const Bytes& expr) { return Bytes().U8(1).U8(type).I16(number).Raw(expr); }
Bytes Kw(int sub) { return Bytes().U8(0).U8(sub); }

// Runs the bytes as a main block from position 0 (one padding byte at the end
// so that the last statement runs).
void RunMain(Bytes b) {
  b.U8(0xFF);
  Load(b);
  StatementExecutor();
}

double Int(int number) { return rt.storage.LoadNumScalar(kInt32, number); }

TEST(Executor, UnassignedCodesConsumeOnlyTheirBytes) {
  Bytes b = DimScalar(3, 0);
  b.U8(2);                                   // unassigned opcode
  b.Raw(Kw(9));                              // no-operation sub-op
  b.Raw(Kw(200));                            // sub-op without a row
  b.Raw({0, 0, 0, 2});                       // kw_dim with kind 2
  b.Raw(Let(3, 0, Bytes().ENum(42)));
  RunMain(b);
  EXPECT_EQ(Int(0), 42);
}

TEST(Executor, LastByteIsNotExecuted) {
  Load(Bytes().U8(11));
  rt.frames.depth = 3;
  StatementExecutor();
  EXPECT_EQ(rt.frames.depth, 3);
}

// kw_for on a type-3 variable with a body that counts passes in var 1.
Bytes CountedLoop(int type, double start, double end, double step) {
  Bytes body = Let(3, 1, Bytes().Var(3, 1).Num(1).Op(54).End());
  Bytes next = Kw(8);
  Bytes b = DimScalar(type, 0).Raw(DimScalar(3, 1));
  b.Raw(Kw(7)).U8(1).U8(type).I16(0).Raw(Bytes().ENum(start)).Raw(Bytes().ENum(end)).Raw(Bytes().ENum(step));
  int skip = static_cast<int>(body.size() + next.size() + 4);
  b.I32(skip).Raw(body).Raw(next).I32(-(skip));
  return b;
}

TEST(Executor, CountedLoops) {
  struct Case {
    int type;
    double start, end, step;
    double passes, finalValue;
  } cases[] = {
      {3, 1, 3, 1, 3, 4},
      {3, 5, 1, 1, 0, 5},
      {3, 1, 5, 0, 1, 1},
      {3, 3, 1, -1, 3, 0},
      {6, 0, 1, 0.5, 3, 1.5},
      {1, 250, 255, 1, 6, 0},  // the counter wraps past 255: the loop ends there
  };
  for (const auto& c : cases) {
    RunMain(CountedLoop(c.type, c.start, c.end, c.step));
    EXPECT_EQ(Int(1), c.passes) << c.start << ".." << c.end << " step " << c.step;
    EXPECT_EQ(rt.storage.LoadNumScalar(c.type, 0), c.finalValue) << c.start << ".." << c.end;
    EXPECT_TRUE(rt.forStack.empty());
  }
}

TEST(Executor, CaseMatchesEqualityAndRange) {
  // select 7; case 1, 5 to 9: var0 = 1
  Bytes b = DimScalar(3, 0);
  b.Raw(Kw(21)).U8(0).Raw(Bytes().ENum(7));
  Bytes then = Let(3, 0, Bytes().ENum(1));
  b.Raw(Kw(22)).U8(3).U8(2).Raw(Bytes().ENum(1)).U8(0).Raw(Bytes().ENum(5)).U8(0).Raw(Bytes().ENum(9));
  b.I32(static_cast<int>(then.size())).Raw(then);
  RunMain(b);
  EXPECT_EQ(Int(0), 1);
}

TEST(Executor, GosubAndReturn) {
  // gosub L; var0 = var0 + 10; goto end; L: var0 = 1; return; end:
  Bytes add = Let(3, 0, Bytes().Var(3, 0).Num(10).Op(54).End());
  Bytes sub = Let(3, 0, Bytes().ENum(1)).Raw(Kw(18));
  Bytes b = DimScalar(3, 0);
  b.Raw(Kw(17)).I32(static_cast<int>(add.size() + 6));
  b.Raw(add).Raw(Kw(5)).I32(static_cast<int>(sub.size())).Raw(sub);
  RunMain(b);
  EXPECT_EQ(Int(0), 11);
}

// A subroutine block at position 0 whose body is `body`; returns the image
// prefix (the block) and its CodeAddress through address.
Bytes SubBlock(const Bytes& body, uint32_t& address, size_t at = 0) {
  address = static_cast<uint32_t>(at + 1);
  return Bytes().U8(10).I32(static_cast<int64_t>(body.size() + 4)).Raw(body);
}

TEST(Executor, CallWithArgumentsAndFunctionResult) {
  // sub(a, b): result = p7.0 * p7.1; end_sub.  main: var0 = f(6, 7)
  Bytes body;
  body.U8(14).U8(12).U8(7).U8(0).U8(12).U8(7).U8(1).Op(56).End().U8(11);
  uint32_t address;
  Bytes image = SubBlock(body, address);
  size_t mainAt = image.size();
  Bytes main = DimScalar(3, 0);
  main.U8(1).U8(3).I16(0).U8(13).U8(7).U8(2).I32(address).U8(7).ENum(6).U8(7).ENum(7).End();
  main.U8(0xFF);
  image.Raw(main);
  Load(image);
  rt.code.pos = static_cast<uint32_t>(mainAt);
  StatementExecutor();
  EXPECT_EQ(Int(0), 42);
  EXPECT_EQ(rt.frames.depth, 0);
}

TEST(Executor, NestedCallInAnArgumentKeepsEarlierArguments) {
  // f(a, b) = a - b; main: var0 = f(10, f(3, 1)) = 8
  Bytes body;
  body.U8(14).U8(12).U8(7).U8(0).U8(12).U8(7).U8(1).Op(55).End().U8(11);
  uint32_t address;
  Bytes image = SubBlock(body, address);
  size_t mainAt = image.size();
  Bytes inner;
  inner.U8(13).U8(7).U8(2).I32(address).U8(7).ENum(3).U8(7).ENum(1).End();
  Bytes main = DimScalar(3, 0);
  main.U8(1).U8(3).I16(0).U8(13).U8(7).U8(2).I32(address).U8(7).ENum(10).U8(7).Raw(inner).End();
  main.U8(0xFF);
  image.Raw(main);
  Load(image);
  rt.code.pos = static_cast<uint32_t>(mainAt);
  StatementExecutor();
  EXPECT_EQ(Int(0), 8);
}

TEST(Executor, ContinueMarkRunsANestedActivation) {
  // sub: end_sub.  main: call sub; 33; var0 = 5; leave; var0 = var0 + 1
  uint32_t address;
  Bytes image = SubBlock(Bytes().U8(11), address);
  size_t mainAt = image.size();
  Bytes main = DimScalar(3, 0);
  main.Raw(Kw(3)).U8(0).I32(address).U8(33);
  main.Raw(Let(3, 0, Bytes().ENum(5))).U8(34);
  main.Raw(Let(3, 0, Bytes().Var(3, 0).Num(1).Op(54).End())).U8(0xFF);
  image.Raw(main);
  Load(image);
  rt.code.pos = static_cast<uint32_t>(mainAt);
  StatementExecutor();
  EXPECT_EQ(Int(0), 6);
}

TEST(Executor, FrameBuffersGrowInStepsOfTwelve) {
  InitRuntime();
  EXPECT_EQ(rt.frames.numericArgs.size(), 50u);
  for (int f = 1; f <= 3; ++f) GrowFrames(f);
  EXPECT_EQ(rt.frames.numericArgs.size(), 50u);
  GrowFrames(4);
  EXPECT_EQ(rt.frames.numericArgs.size() * 8, 496u);
  EXPECT_EQ(rt.frames.refArgs.size() * 3, 186u);
  EXPECT_EQ(rt.frames.stringArgs.size(), 62u);
}

TEST(Executor, ReferenceArgumentPassedOn) {
  InitRuntime();
  rt.frames.depth = 1;
  SetRefSlot(0, 2, RefSlot{9, 77});
  Bytes args;
  args.U8(9).I16(-1).U8(2);
  rt.code.Assign(args.b);
  ReadArguments(1);
  EXPECT_EQ(RefSlotOf(1, 0).kind, 9);
  EXPECT_EQ(RefSlotOf(1, 0).index, 77);
}

TEST(Executor, MalformedStatementsStopWithAnError) {
  struct Case {
    const char* name;
    Bytes b;
  } cases[] = {
      {"jump outside the image", Kw(5).I32(100000)},
      {"next without a loop", Kw(8).I32(0)},
      {"return without gosub", Kw(18)},
      {"parameter in the main block", Bytes().U8(12).U8(0).U8(0).ENum(1)},
      {"call with 12 arguments", Kw(3).U8(12).I32(0)},
      {"assignment to an undeclared variable", Let(3, 9, Bytes().ENum(1))},
      {"truncated operand", Bytes().U8(1).U8(3)},
      {"select level 11", Kw(21).U8(11).ENum(1)},
  };
  for (auto& c : cases) {
    EXPECT_THROW(RunMain(c.b), RuntimeError) << c.name;
  }
}

}  // namespace
}  // namespace tailrun::test
