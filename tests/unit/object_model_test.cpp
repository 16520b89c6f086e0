// The object model: list growth by declarations, object arrays and their
// element formula, selector dispatch, and the errors for indexes outside
// the lists and tables.
#include <gtest/gtest.h>

#include "exec/executor.h"
#include "exec/frames.h"
#include "objects/object_model.h"
#include "objects/rect_records.h"
#include "objects/string_lists.h"
#include "runtime/storage.h"
#include "test_bytes.h"

namespace tailrun::test {
namespace {

constexpr int kList = kObjStringList;

// dim 0 1 TYPE ID
Bytes DeclareSingle(int type, int id) { return Bytes().Raw({0, 0, 0, 1, type}).I16(id); }
// dim 0 3 {dims} TYPE ID; each pair is (lower, upper), lower < -1000 for none.
Bytes DeclareArray(int type, int id, std::initializer_list<std::pair<double, double>> dims) {
  Bytes b = Bytes().Raw({0, 0, 0, 3});
  size_t i = 0;
  for (auto [lo, hi] : dims) {
    if (lo < -1000) {
      b.ENum(hi).U8(0);
    } else {
      b.ENum(lo).U8(9).ENum(hi);
    }
    b.U8(++i == dims.size() ? 11 : 0);
  }
  return b.U8(type).I16(id);
}

void RunProgram(Bytes b) {
  b.U8(0xFF);
  Load(b);
  StatementExecutor();
}

// The index an element reference gives: subscripts as numbers.
int32_t ElementOf(int type, int array, std::initializer_list<double> subs) {
  Bytes b;
  b.U8(static_cast<int>(subs.size()));
  for (double s : subs) b.ENum(s);
  rt.code.Assign(b.b);
  return ObjectArrayIndex(static_cast<uint8_t>(type), static_cast<int16_t>(array));
}

TEST(ObjectModel, SingleDeclarationsFillTheListUpToTheIndex) {
  RunProgram(DeclareSingle(kList, 3));
  EXPECT_EQ(ObjectCount(kList), 4u);
  RunProgram(DeclareSingle(kList, 3).Raw(DeclareSingle(kList, 1)));
  EXPECT_EQ(ObjectCount(kList), 4u);
  // A negative id creates nothing.
  RunProgram(DeclareSingle(kList, -1));
  EXPECT_EQ(ObjectCount(kList), 0u);
}

TEST(ObjectModel, ArraysReserve51AndTakeNPlusOne) {
  struct Case {
    const char* what;
    Bytes program;
    size_t count;
  } cases[] = {
      {"5 elements after 2 objects", DeclareSingle(kList, 1).Raw(DeclareArray(kList, 0, {{-9999, 4}})), 57},
      {"a second array after it",
       DeclareSingle(kList, 1).Raw(DeclareArray(kList, 0, {{-9999, 4}})).Raw(DeclareArray(kList, 1, {{-9999, 4}})), 63},
      {"the first again", DeclareArray(kList, 0, {{-9999, 4}}).Raw(DeclareArray(kList, 0, {{-9999, 4}})), 63},
      {"negative count", DeclareArray(kList, 0, {{-9999, -3}}), 51},
      {"two dimensions", DeclareArray(kList, 0, {{0, 2}, {1, 4}}), 51 + 13},
  };
  for (Case& c : cases) {
    RunProgram(c.program);
    EXPECT_EQ(ObjectCount(kList), c.count) << c.what;
  }
}

TEST(ObjectModel, ElementIndexIsTheRoundedDoubleSum) {
  RunProgram(DeclareArray(kList, 0, {{-9999, 4}}).Raw(DeclareArray(kList, 1, {{0, 2}, {1, 4}})));
  struct Case {
    int array;
    std::initializer_list<double> subs;
    int32_t index;
  } cases[] = {
      {0, {0}, 51}, {0, {4}, 55}, {0, {1.5}, 52}, {0, {2.5}, 54}, {0, {-0.5}, 50},
      // base 57, bias [0, -1], mult [12, 4]
      {1, {2, 3}, 67}, {1, {0, 1}, 57}, {1, {0.5, 1.25}, 59},
  };
  for (const Case& c : cases) EXPECT_EQ(ElementOf(kList, c.array, c.subs), c.index);
  // A subscript count of 0 reads one subscript.
  Bytes b;
  b.U8(0).ENum(3).U8(0xAB);
  rt.code.Assign(b.b);
  EXPECT_EQ(ObjectArrayIndex(kList, 0), 54);
  EXPECT_EQ(rt.code.data[rt.code.pos], 0xAB);
}

TEST(ObjectModel, IdsAndIndexesOutsideTheirTablesStopTheProgram) {
  RunProgram(DeclareArray(kList, 0, {{-9999, 2}}));
  EXPECT_THROW(ElementOf(kList, 51, {0}), RuntimeError);
  EXPECT_THROW(ElementOf(kList, -1, {0}), RuntimeError);
  EXPECT_THROW(ElementOf(kList, 7, {0}), RuntimeError);                // not declared
  EXPECT_THROW(ElementOf(kObjRect, 0, {0}), RuntimeError);             // no arrays
  EXPECT_THROW(ObjectAt(kList, 55), RuntimeError);
  EXPECT_THROW(ObjectAt(kList, -1), RuntimeError);
  EXPECT_NO_THROW(ObjectAt(kList, 54));
  EXPECT_THROW(RectRecordAt(51), RuntimeError);
  EXPECT_THROW(RectRecordAt(-1), RuntimeError);
  EXPECT_THROW(RunProgram(DeclareArray(kList, 51, {{-9999, 2}})), RuntimeError);
}

TEST(ObjectModel, TypesWithoutObjectsAndTypesNeverDeclared) {
  // 55 consumes its id; 73 (the printer) and 81 read nothing after the type.
  RunProgram(DeclareSingle(55, 7).Raw({0, 0, 0, 1, 73}).Raw({0, 0, 0, 1, 81}).Raw(DeclareSingle(kList, 0)));
  EXPECT_EQ(ObjectCount(kList), 1u);
  // The writer and reader of a code without objects read nothing.
  RunProgram(Bytes().Raw({8, 55, 0, 0, 1}).Raw(DeclareSingle(kList, 2)));
  EXPECT_EQ(ObjectCount(kList), 3u);
  // A type whose family is missing is a clear error.
  EXPECT_THROW(RunProgram(DeclareSingle(kObjForm, 0)), RuntimeError);
}

TEST(ObjectModel, ReaderWithoutARowPushesNothing) {
  Bytes b = DeclareSingle(kList, 0);
  RunProgram(b);
  Eval e;
  rt.code.Assign({});
  PropertyReader(kList, 0, 99, e);
  EXPECT_EQ(e.nnum, 0);
  EXPECT_EQ(e.nstr, 0);
  PropertyReader(kList, 0, 1, e);  // ItemCount
  EXPECT_EQ(e.nnum, 1);
  EXPECT_EQ(e.num[0], 0);
}

}  // namespace
}  // namespace tailrun::test

namespace tailrun::test {
namespace {

// Object operands and reference arguments: by index, by parameter slot and
// by array element.
TEST(ObjectModel, OperandsNameObjectsThreeWays) {
  RunProgram(DeclareArray(kObjStringList, 2, {{-9999, 3}}));
  // Frame 0 is the running body; its slot 1 holds string list 53.
  rt.frames.depth = 1;
  SetRefSlot(0, 1, RefSlot{kObjStringList, 53});
  struct Case {
    Bytes bytes;
    bool reference;
    ObjectRef want;
  } cases[] = {
      {Bytes().U8(8).U8(74).I16(7), false, {74, 7}},
      {Bytes().U8(12).U8(74).U8(1), false, {74, 53}},
      {Bytes().U8(29).U8(74).I16(2).U8(1).ENum(2), false, {74, 53}},
      {Bytes().U8(74).U8(8).I16(7), true, {74, 7}},
      {Bytes().U8(74).U8(12).U8(1), true, {74, 53}},
      {Bytes().U8(74).U8(29).I16(2).U8(1).ENum(3), true, {74, 54}},
  };
  for (const Case& c : cases) {
    Bytes b = c.bytes;
    b.U8(0xAB);
    rt.code.Assign(b.b);
    ObjectRef r = c.reference ? ReadReferenceArgument(true) : ReadObjectOperand();
    EXPECT_EQ(r.type, c.want.type);
    EXPECT_EQ(r.index, c.want.index);
    EXPECT_EQ(rt.code.data[rt.code.pos], 0xAB);
  }
  // Without elements, kind 29 is an index like any other kind.
  rt.code.Assign(Bytes().U8(74).U8(29).I16(2).U8(0xAB).b);
  EXPECT_EQ(ReadReferenceArgument(false).index, 2);
  EXPECT_EQ(rt.code.data[rt.code.pos], 0xAB);
  rt.frames.depth = 0;
  // ObjectLookup knows only types that keep a list.
  EXPECT_NO_THROW(ObjectLookup(kObjStringList, 54));
  EXPECT_THROW(ObjectLookup(kObjRect, 0), RuntimeError);
  EXPECT_THROW(ObjectLookup(kObjForm, 0), RuntimeError);
}

}  // namespace
}  // namespace tailrun::test
