// User-defined records: declarations, field assignment, record arrays and
// their array fields, copies, the record read tokens, and the checks that
// keep a damaged image from reaching memory outside a record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exec/executor.h"
#include "runtime/records.h"
#include "test_bytes.h"

namespace tailrun::test {
namespace {

constexpr int kRecordOp = 37, kElementOp = 38, kCopyOp = 40, kElementCopyOp = 41;

// Field list items.
Bytes Field(int type) { return Bytes().U8(type); }
Bytes FixedField(double length) { return Bytes().U8(8).ENum(length); }
// An array field of element type elem (14..21), upper bound `upper`.
Bytes ArrayField(double upper, int elem, int array) {
  return Bytes().U8(0).ENum(upper).U8(0).U8(11).U8(elem).I16(array);
}
Bytes Fields(std::initializer_list<Bytes> fields) {
  Bytes b;
  for (const Bytes& f : fields) b.Raw(f);
  return b.U8(11);
}

Bytes DeclareRecord(int number, const Bytes& fields) {
  return Bytes().U8(kRecordOp).U8(0).U8(0).U8(1).I16(number).Raw(fields);
}
// A one-dimensional record array with the given upper bound.
Bytes DeclareRecordArray(double upper, int number, const Bytes& fields) {
  return Bytes().U8(kRecordOp).U8(0).U8(0).U8(3).ENum(upper).U8(0).U8(11).I16(number).Raw(fields);
}
Bytes Subs(std::initializer_list<double> subs) {
  Bytes b;
  b.U8(static_cast<int>(subs.size()));
  for (double s : subs) b.ENum(s);
  return b;
}
// Field assignment; `rest` holds the array subscripts (if any) and the value.
Bytes Assign(int number, int type, int field, const Bytes& rest) {
  return Bytes().U8(kRecordOp).U8(63).I16(number).U8(type).I16(field).Raw(rest);
}
Bytes AssignElement(int array, double element, int type, int field, const Bytes& rest) {
  return Bytes().U8(kElementOp).U8(63).I16(array).Raw(Subs({element})).U8(type).I16(field).Raw(rest);
}
// A copy source: a scalar record (kind 37) or an element of a record array.
Bytes RecordSource(int number) { return Bytes().U8(37).I16(number); }
Bytes ElementSource(int array, double element) { return Bytes().U8(38).I16(array).Raw(Subs({element})); }
Bytes Copy(int target, const Bytes& source) { return Bytes().U8(kCopyOp).U8(0).I16(target).Raw(source); }
Bytes CopyToElement(int array, double element, const Bytes& source) {
  return Bytes().U8(kElementCopyOp).U8(0).I16(array).Raw(Subs({element})).Raw(source);
}

// Read tokens.
Bytes FieldOf(int number, int type, int field) { return Bytes().U8(37).I16(number).U8(1).U8(type).I16(field); }
Bytes ElementFieldOf(int array, double element, int type, int field) {
  return Bytes().U8(38).I16(array).Raw(Subs({element})).U8(type).I16(field);
}

// Runs the statements from position 0 (one padding byte so that the last runs).
void RunMain(Bytes b) {
  b.U8(0xFF);
  Load(b);
  StatementExecutor();
}

// Runs more statements on the state left by Run.
void RunMore(Bytes b) {
  b.U8(0xFF);
  rt.code.Assign(b.b);
  StatementExecutor();
}

// Evaluates an expression on the state left by Run.
Value Read(Bytes expr) {
  expr.End();
  rt.code.Assign(expr.b);
  Value v{};
  v.kind = ExpressionEvaluator(v.num, v.str);
  return v;
}

std::string FieldText(int number, int field) {
  const RecordVar& r = rt.records.At(number);
  int64_t offset = Records::FieldOffset(r, static_cast<int16_t>(field));
  return std::string(reinterpret_cast<const char*>(r.bytes.items.data() + offset),
                     static_cast<size_t>(r.fieldSizes.items[static_cast<size_t>(field)]));
}

ErrorKind KindOfRun(const Bytes& b) {
  try {
    RunMain(b);
  } catch (const RuntimeError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no error";
  return ErrorKind::Unsupported;
}

TEST(Records, FieldSizesOffsetsAndByteSize) {
  RunMain(DeclareRecord(2, Fields({Field(3), FixedField(5), Field(7), Field(1), Field(4)})));
  const RecordVar& r = rt.records.At(2);
  EXPECT_EQ(r.fieldSizes.items, (std::vector<int32_t>{4, 5, 8, 1, 2}));
  EXPECT_EQ(r.byteSize, 20);
  EXPECT_EQ(r.bytes.size(), 20u);
  EXPECT_EQ(Records::FieldOffset(r, 2), 9);
  EXPECT_EQ(Records::FieldOffset(r, 4), 18);
  EXPECT_EQ(FieldText(2, 1), "     ");
  EXPECT_EQ(Read(Bytes().U8(39).U8(37).I16(2)).num, 20);
  // Entries below the record number exist, empty.
  EXPECT_EQ(rt.records.list.size(), 3u);
  EXPECT_EQ(rt.records.At(0).byteSize, 0);
}

TEST(Records, IntegerFieldConversions) {
  // A scalar record rounds its signed 16-bit fields; every other integer
  // store, and every store into a record-array element, truncates.
  struct Case {
    int type;
    double value;
    double scalar, element;
  } cases[] = {
      {2, 2.7, 3, 2}, {2, 2.5, 2, 2}, {2, 3.5, 4, 3}, {2, -2.7, -3, -2}, {2, 70000.4, 4464, 4464},
      {4, 2.7, 2, 2}, {3, -7.9, -7, -7}, {1, 300.9, 44, 44},
  };
  for (const Case& c : cases) {
    Bytes value = Bytes().ENum(c.value);
    RunMain(DeclareRecord(0, Fields({Field(c.type)}))
            .Raw(DeclareRecordArray(2, 0, Fields({Field(c.type)})))
            .Raw(Assign(0, c.type, 0, value))
            .Raw(AssignElement(0, 1, c.type, 0, value)));
    EXPECT_EQ(Read(FieldOf(0, c.type, 0)).num, c.scalar) << "type " << c.type << " value " << c.value;
    EXPECT_EQ(Read(ElementFieldOf(0, 1, c.type, 0)).num, c.element) << "type " << c.type << " value " << c.value;
  }
}

TEST(Records, FloatFieldsKeepTheirValues) {
  RunMain(DeclareRecord(0, Fields({Field(6), Field(7)}))
          .Raw(Assign(0, 6, 0, Bytes().ENum(0.1)))
          .Raw(Assign(0, 7, 1, Bytes().ENum(0.1))));
  EXPECT_EQ(Read(FieldOf(0, 6, 0)).num, static_cast<double>(0.1f));
  EXPECT_EQ(Read(FieldOf(0, 7, 1)).num, 0.1);
}

TEST(Records, FixedLengthTextFieldsAreCutAndPadded) {
  struct Case {
    const char* value;
    const char* stored;
  } cases[] = {{"abcdefg", "abcde"}, {"ab", "ab   "}, {"", "     "}, {"12345", "12345"}};
  for (const Case& c : cases) {
    // The field sits between two others, which the store must leave alone.
    RunMain(DeclareRecord(0, Fields({Field(1), FixedField(5), Field(1)}))
            .Raw(Assign(0, 1, 0, Bytes().ENum(7)))
            .Raw(Assign(0, 1, 2, Bytes().ENum(9)))
            .Raw(Assign(0, 8, 1, Bytes().EText(c.value))));
    EXPECT_EQ(FieldText(0, 1), c.stored);
    Value v = Read(FieldOf(0, 8, 1));
    EXPECT_EQ(v.kind, 1);
    EXPECT_EQ(v.str, c.stored);
    EXPECT_EQ(Read(FieldOf(0, 1, 0)).num, 7);
    EXPECT_EQ(Read(FieldOf(0, 1, 2)).num, 9);
  }
}

TEST(Records, FixedLengthOfAScalarRecordTruncatesOfAnArrayRounds) {
  RunMain(DeclareRecord(0, Fields({FixedField(2.7)})).Raw(DeclareRecordArray(0, 0, Fields({FixedField(2.7)}))));
  EXPECT_EQ(rt.records.At(0).fieldSizes.items[0], 2);
  EXPECT_EQ(rt.records.At(rt.records.Array(0).base).fieldSizes.items[0], 3);
}

TEST(Records, RecordArrayHasUpperBoundPlusOneElements) {
  RunMain(DeclareRecord(3, Fields({Field(3)})).Raw(DeclareRecordArray(9, 4, Fields({Field(3), Field(2)}))));
  // The list is filled to 51 entries before the first record array.
  const ArrayDescriptor& d = rt.records.Array(4);
  EXPECT_EQ(d.base, 51);
  EXPECT_EQ(rt.records.list.size(), 51u + 11u);
  for (size_t i = 51; i < rt.records.list.size(); ++i) {
    EXPECT_EQ(rt.records.list[i].byteSize, 6);
    EXPECT_EQ(rt.records.list[i].arrayShares.items, (std::vector<int32_t>{0, 0}));
  }
  RunMore(AssignElement(4, 0, 3, 0, Bytes().ENum(5)).Raw(AssignElement(4, 10, 3, 0, Bytes().ENum(6))));
  EXPECT_EQ(Read(FieldOf(51, 3, 0)).num, 5);  // element 0 is list entry base
  EXPECT_EQ(Read(ElementFieldOf(4, 10, 3, 0)).num, 6);
  EXPECT_EQ(Read(Bytes().U8(39).U8(38).I16(4).Raw(Subs({10}))).num, 6);
  // A second record array starts after the first.
  RunMore(DeclareRecordArray(1, 5, Fields({Field(1)})));
  EXPECT_EQ(rt.records.Array(5).base, 62);
}

TEST(Records, RecordArrayElementsWithRangesAndTwoDimensions) {
  // record array (1 TO 3, 2): extents 3 and 3; element (2, 1) is 1 * 3 + 1 = 4.
  Bytes decl = Bytes().U8(kRecordOp).U8(0).U8(0).U8(3);
  decl.ENum(1).U8(9).ENum(3).U8(0).ENum(2).U8(0).U8(11).I16(0).Raw(Fields({Field(3)}));
  Bytes assign = Bytes().U8(kElementOp).U8(63).I16(0).Raw(Subs({2, 1})).U8(3).I16(0).ENum(77);
  RunMain(decl.Raw(assign));
  EXPECT_EQ(rt.records.list.size(), 51u + 10u);
  EXPECT_EQ(Read(FieldOf(51 + 4, 3, 0)).num, 77);
}

TEST(Records, RedeclarationResetsTheFields) {
  Bytes decl = DeclareRecord(0, Fields({Field(3), FixedField(4), ArrayField(2, 16, 1)}));
  RunMain(Bytes(decl)
          .Raw(Assign(0, 3, 0, Bytes().ENum(12)))
          .Raw(Assign(0, 8, 1, Bytes().EText("wxyz")))
          .Raw(Assign(0, 16, 2, Subs({1}).ENum(8)))
          .Raw(decl));
  EXPECT_EQ(Read(FieldOf(0, 3, 0)).num, 0);
  EXPECT_EQ(FieldText(0, 1), "    ");
  // The array field has new storage: the old element is not visible.
  EXPECT_EQ(Read(FieldOf(0, 16, 2).Raw(Subs({1}))).num, 0);
  EXPECT_EQ(rt.storage.numArrays[kInt32].size(), 2u * 3 * 4);
}

TEST(Records, ArrayFieldsOfAScalarRecord) {
  RunMain(DeclareRecord(0, Fields({Field(1), ArrayField(3, 17, 2)}))
          .Raw(Assign(0, 17, 1, Subs({3}).ENum(-1.5))));
  const RecordVar& r = rt.records.At(0);
  EXPECT_EQ(r.fieldSizes.items, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(r.arrayNumbers.items[1], 2);
  // The field's bytes hold the address of the array's first element.
  uint32_t where;
  std::memcpy(&where, r.bytes.items.data() + 1, 4);
  EXPECT_EQ(where, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(rt.storage.numArrays[kWord].data())));
  // Element type 17 is the unsigned 16-bit array 2 of the global pools.
  EXPECT_EQ(rt.storage.numArrays[kWord].size(), 8u);
  EXPECT_EQ(Read(FieldOf(0, 17, 1).Raw(Subs({3}))).num, 65535);
  EXPECT_EQ(rt.storage.LoadNumElement(kWord, 6), 65535);
}

TEST(Records, ArrayFieldsOfRecordArraysOwnOneShareEach) {
  // 5 elements (upper bound 3, N = 4) each with an i32 array of 3 (upper
  // bound 2) and a fixed-length text array of 2 whose length comes from the
  // text field before it.
  RunMain(DeclareRecordArray(3, 0, Fields({ArrayField(2, 16, 1), FixedField(3), ArrayField(1, 21, 2)})));
  const ArrayDescriptor& d = rt.records.Array(0);
  const RecordVar& first = rt.records.At(d.base);
  EXPECT_EQ(first.arrayShares.items, (std::vector<int32_t>{12, 0, 2}));
  EXPECT_EQ(first.arrayNumbers.items[0], 1);
  EXPECT_EQ(first.arrayNumbers.items[2], 2);
  // N shares of pool storage (element N's share lies beyond them).
  EXPECT_EQ(rt.storage.numArrays[kInt32].size(), 4u * 12);
  EXPECT_EQ(rt.storage.fixedArrays.size(), 4u * 2);
  EXPECT_EQ(rt.storage.fixedArrays[0].length, 3);
  // The text array field's bytes hold the list index of its first element.
  uint32_t where;
  std::memcpy(&where, first.bytes.items.data() + 4 + 3, 4);
  EXPECT_EQ(where, 0u);

  RunMore(AssignElement(0, 2, 16, 0, Subs({1}).ENum(41))
              .Raw(AssignElement(0, 0, 16, 0, Subs({1}).ENum(40)))
              .Raw(AssignElement(0, 1, 21, 2, Subs({1}).EText("abcdef")))
              .Raw(AssignElement(0, 1, 21, 2, Subs({0}).EText("x"))));
  // Element e's array element k is at base + e x 12 + 4 k.
  EXPECT_EQ(rt.storage.LoadNumElement(kInt32, 2 * 12 + 4), 41);
  EXPECT_EQ(rt.storage.LoadNumElement(kInt32, 4), 40);
  EXPECT_EQ(Read(ElementFieldOf(0, 2, 16, 0).Raw(Subs({1}))).num, 41);
  EXPECT_EQ(Read(ElementFieldOf(0, 0, 16, 0).Raw(Subs({1}))).num, 40);
  EXPECT_EQ(rt.storage.fixedArrays[3].text, "abc");
  EXPECT_EQ(rt.storage.fixedArrays[2].text, "x  ");
  EXPECT_EQ(Read(ElementFieldOf(0, 1, 21, 2).Raw(Subs({1}))).str, "abc");
}

TEST(Records, FixedTextArrayStoreErrorsAreIgnoredOnlyInScalarRecords) {
  Bytes beyond = Subs({50}).EText("lost");
  RunMain(DeclareRecord(0, Fields({FixedField(2), ArrayField(1, 21, 0)}))
          .Raw(Assign(0, 21, 1, beyond))
          .Raw(Assign(0, 21, 1, Subs({1}).EText("ok"))));
  EXPECT_EQ(rt.storage.fixedArrays[1].text, "ok");
  EXPECT_EQ(rt.storage.fixedArrays.size(), 2u);
  Bytes element = DeclareRecordArray(1, 0, Fields({FixedField(2), ArrayField(1, 21, 0)}));
  element.Raw(AssignElement(0, 0, 21, 1, beyond));
  EXPECT_EQ(KindOfRun(element), ErrorKind::ListIndex);
}

TEST(Records, CopiesTakeBytesAndArrayNumbers) {
  Bytes fields = Fields({Field(3), ArrayField(1, 14, 7)});
  RunMain(DeclareRecord(0, fields)
          .Raw(DeclareRecord(1, Fields({Field(3), Field(3)})))
          .Raw(Assign(0, 3, 0, Bytes().ENum(99)))
          .Raw(Copy(1, RecordSource(0))));
  EXPECT_EQ(Read(FieldOf(1, 3, 0)).num, 99);
  EXPECT_EQ(rt.records.At(1).arrayNumbers.items[1], 7);
  EXPECT_EQ(rt.records.At(1).bytes.items, rt.records.At(0).bytes.items);
  // The target keeps its own field sizes.
  EXPECT_EQ(rt.records.At(1).fieldSizes.items, (std::vector<int32_t>{4, 4}));
}

TEST(Records, ElementCopiesTakeTheSharesOfAnElementSource) {
  Bytes fields = Fields({Field(2), ArrayField(1, 14, 7)});
  RunMain(DeclareRecordArray(2, 0, fields)
          .Raw(DeclareRecordArray(2, 1, Fields({Field(2), ArrayField(3, 14, 8)})))
          .Raw(AssignElement(0, 2, 2, 0, Bytes().ENum(-4)))
          .Raw(CopyToElement(1, 0, ElementSource(0, 2))));
  const RecordVar& target = rt.records.At(rt.records.Array(1).base);
  EXPECT_EQ(Read(ElementFieldOf(1, 0, 2, 0)).num, -4);
  EXPECT_EQ(target.arrayNumbers.items[1], 7);
  EXPECT_EQ(target.arrayShares.items[1], 2);
  // From a scalar record the shares stay.
  RunMore(DeclareRecord(3, Fields({Field(2), ArrayField(1, 14, 9)})).Raw(CopyToElement(1, 1, RecordSource(3))));
  const RecordVar& second = rt.records.At(rt.records.Array(1).base + 1);
  EXPECT_EQ(second.arrayNumbers.items[1], 9);
  EXPECT_EQ(second.arrayShares.items[1], 4);
}

TEST(Records, CopySourcesRoundOrTruncateFractionalSubscripts) {
  // Element 1.6 of the source: element 1 for op_record_copy (truncated) and
  // element 2 for op_record_element_copy (rounded).
  RunMain(DeclareRecordArray(3, 0, Fields({Field(3)}))
          .Raw(DeclareRecordArray(0, 1, Fields({Field(3)})))
          .Raw(DeclareRecord(0, Fields({Field(3)})))
          .Raw(AssignElement(0, 1, 3, 0, Bytes().ENum(10)))
          .Raw(AssignElement(0, 2, 3, 0, Bytes().ENum(20)))
          .Raw(Copy(0, ElementSource(0, 1.6)))
          .Raw(CopyToElement(1, 0, ElementSource(0, 1.6))));
  EXPECT_EQ(Read(FieldOf(0, 3, 0)).num, 10);
  EXPECT_EQ(Read(ElementFieldOf(1, 0, 3, 0)).num, 20);
}

TEST(Records, ShortCopySourceRaisesTheStreamReadError) {
  Bytes b = DeclareRecord(0, Fields({Field(7)}))
                .Raw(DeclareRecord(1, Fields({Field(3)})))
                .Raw(Assign(0, 7, 0, Bytes().ENum(1.5)))
                .Raw(Copy(0, RecordSource(1)));
  try {
    RunMain(b);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::StreamRead);
    EXPECT_EQ(e.message(), "Stream read error");
  }
  EXPECT_EQ(rt.storage.LoadNumber(rt.records.At(0).bytes.items.data(), kDouble), 1.5);
}

TEST(Records, ReadTokensWithoutAValue) {
  // TokRecordField with a form other than 1 reads no field; field types
  // without a value push nothing; the expression goes on after them.
  RunMain(DeclareRecord(0, Fields({Field(3)})).Raw(Assign(0, 3, 0, Bytes().ENum(5))));
  Value v = Read(Bytes().U8(37).I16(0).U8(2).Int(4));
  EXPECT_EQ(v.num, 4);
  v = Read(Bytes().U8(37).I16(0).U8(1).U8(9).I16(0).Int(6));
  EXPECT_EQ(v.num, 6);
  // The statement of a field type without a value ends after the field number.
  RunMore(Assign(0, 12, 0, Bytes()).Raw(Assign(0, 3, 0, Bytes().ENum(8))));
  EXPECT_EQ(Read(FieldOf(0, 3, 0)).num, 8);
}

TEST(Records, AddressesAreThoseOfTheRecordBytes) {
  RunMain(DeclareRecord(0, Fields({Field(7)})).Raw(DeclareRecordArray(1, 0, Fields({Field(3)}))));
  auto address = [](int64_t entry) {
    return static_cast<double>(reinterpret_cast<uintptr_t>(rt.records.At(entry).bytes.items.data()));
  };
  EXPECT_EQ(Read(Bytes().U8(40).I16(0)).num, address(0));
  EXPECT_EQ(Read(Bytes().U8(41).I16(0).Raw(Subs({1}))).num, address(52));
  EXPECT_NE(address(0), 0);
}

TEST(Records, DamagedNumbersRaiseErrorsNamingThem) {
  Bytes rec = DeclareRecord(0, Fields({Field(3), Field(1)}));
  Bytes arr = DeclareRecordArray(1, 0, Fields({Field(3)}));
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"record outside the list", Bytes(rec).Raw(Assign(4, 3, 0, Bytes().ENum(1))), "record 4"},
      {"negative record number", DeclareRecord(-1, Fields({})), "record number -1"},
      {"field outside the field sizes", Bytes(rec).Raw(Assign(0, 3, 2, Bytes().ENum(1))), "field 2"},
      {"negative field number", Bytes(rec).Raw(Assign(0, 3, -1, Bytes().ENum(1))), "field -1"},
      {"field wider than the bytes left", Bytes(rec).Raw(Assign(0, 7, 1, Bytes().ENum(1))), "outside the record"},
      {"field read wider than the bytes left", Bytes(rec).U8(1).U8(3).I16(0).Raw(FieldOf(0, 7, 1)).End(),
       "outside the record"},
      {"record array number outside the table", DeclareRecordArray(1, 51, Fields({})), "record array number 51"},
      {"undeclared record array", Bytes(rec).Raw(AssignElement(3, 0, 3, 0, Bytes().ENum(1))), "record array 3"},
      {"element outside the list", Bytes(arr).Raw(AssignElement(0, 5, 3, 0, Bytes().ENum(1))), "record 56"},
      {"array field of a number field", Bytes(rec).Raw(Assign(0, 16, 0, Subs({0}).ENum(1))), "array number -1"},
      {"array field number outside the pools", DeclareRecord(0, Fields({ArrayField(1, 16, 101)})), "array number 101"},
      {"array field of an unknown element type", DeclareRecord(0, Fields({ArrayField(1, 22, 0)})), "element type 22"},
      {"negative fixed length", DeclareRecord(0, Fields({FixedField(-2)})), "length -2"},
  };
  for (Case& c : cases) {
    try {
      RunMain(c.bytes);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::DamagedImage) << c.what << ": " << e.message();
      EXPECT_NE(e.message().find(c.message), std::string::npos) << c.what << ": " << e.message();
    }
  }
}

}  // namespace
}  // namespace tailrun::test
