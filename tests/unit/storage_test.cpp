// Pools, declarations, element positions and the store conversions.
#include <gtest/gtest.h>

#include "runtime/state.h"

namespace tailrun {
namespace {

// InitRuntime runs before each test, so slots and pools start over. st is bound when the fixture
// is built, before SetUp, and one test calls InitRuntime again halfway, so rt.storage has to stay
// the same object across that call.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRuntime(); }
  Storage& st = rt.storage;
};

// A low bound of 0 takes the AddUpper path and another bound takes AddRange, so both ways of
// adding a dimension get used. Finish comes after the last dimension; the multipliers and the
// total are read after it.
DimensionList Dims(std::initializer_list<std::pair<double, double>> ranges) {
  DimensionList d;
  for (auto [lo, hi] : ranges) {
    if (lo == 0) d.AddUpper(hi);
    else d.AddRange(lo, hi);
  }
  d.Finish();
  return d;
}

TEST_F(StorageTest, TwoDimensionalElementPosition) {
  DimensionList d = Dims({{0, 3}, {0, 4}});
  EXPECT_EQ(d.multiplier[0], 20);
  // A multiplier is the product of the element counts from its own dimension on: 4 * 5 = 20, then
  // 5. Subscripts (2, 1) therefore give 2 * 5 + 1 = 11.
  EXPECT_EQ(d.multiplier[1], 5);
  EXPECT_EQ(d.total, 20);
  st.DeclareArray(kInt32, 0, d);
  double subs[] = {2, 1};
  EXPECT_EQ(st.ElementIndex(kInt32, 0, subs, 2), 0 + 4 * 11);
  st.DeclareArray(kText, 1, d);
  // Numeric pools are addressed in bytes, hence 4 * 11 above; text arrays are addressed in whole
  // elements, hence plain 11.
  EXPECT_EQ(st.ElementIndex(kText, 1, subs, 2), 11);
}

TEST_F(StorageTest, LowerBoundsAndTruncation) {
  DimensionList d = Dims({{1, 10}});
  EXPECT_EQ(d.lowerAdjust[0], -1);
  EXPECT_EQ(d.multiplier[0], 10);
  st.DeclareArray(kDouble, 2, d);
  double one[] = {1.9};
  // 1.9 is cut to 1 before the lower bound is taken off, giving element 0.
  EXPECT_EQ(st.ElementIndex(kDouble, 2, one, 1), 0);
  // Subscripts are not checked against the bounds.
  double far[] = {-4};
  // (-4 - 1) * 8 bytes = -40. The position is computed without complaint; the load is what refuses
  // it.
  EXPECT_EQ(st.ElementIndex(kDouble, 2, far, 1), -40);
  EXPECT_THROW(st.LoadNumElement(kDouble, -40), RuntimeError);
}

TEST_F(StorageTest, ArraysAppendAfterEachOther) {
  st.DeclareArray(kInt32, 0, Dims({{0, 9}}));
  EXPECT_EQ(st.numArrays[kInt32].size(), 40u);
  double five[] = {5};
  EXPECT_EQ(st.ElementIndex(kInt32, 0, five, 1), 20);
  st.DeclareArray(kInt32, 1, Dims({{0, 1}}));
  // The base is a byte offset: ten elements of 4 bytes come first.
  EXPECT_EQ(st.descriptors[kInt32][1].base, 40);
}

TEST_F(StorageTest, VariantArraysStartAfterTheScalarCells) {
  st.DeclareScalar(kVariant, 2, false);
  EXPECT_EQ(st.variants.size(), 3u);
  st.DeclareArray(kVariant, 0, Dims({{0, 4}}));
  EXPECT_EQ(st.variantDescriptors[0]->base, 101);
  EXPECT_EQ(st.variants.size(), 101u + 5 + 1);
  double subs[] = {2.5};
  // The base is added before rounding: 101 + 2.5 = 103.5 becomes 104. Rounding the subscript first
  // would give 2, and so 103.
  EXPECT_EQ(st.ElementIndexRounded(0, subs, 1), 104);  // 103.5, ties to even
}

// The narrow integer types wrap, as in 300 - 256 = 44 and 70000 - 65536 = 4464, and fractions are
// cut toward zero. kInt32 and kSingle throw when the value is out of range.
TEST_F(StorageTest, StoreConversions) {
  struct Case {
    uint8_t type;
    double in, out;
  } cases[] = {
      {kByte, 300, 44},        {kByte, -1, 255},         {kInt16, 70000, 4464},
      {kInt16, 40000, -25536}, {kWord, -1, 65535},        {kInt32, 2.9, 2},
      {kInt32, -2.9, -2},      {kLong, 2147483647, 2147483647},
      {kSingle, 0.1, static_cast<double>(0.1f)},          {kDouble, 0.1, 0.1},
  };
  for (const auto& c : cases) {
    st.DeclareScalar(c.type, 4, false);
    st.StoreNumScalar(c.type, 4, c.in);
    EXPECT_EQ(st.LoadNumScalar(c.type, 4), c.out) << int(c.type) << " " << c.in;
  }
  st.DeclareScalar(kInt32, 0, false);
  EXPECT_THROW(st.StoreNumScalar(kInt32, 0, 3e9), RuntimeError);
  st.DeclareScalar(kSingle, 0, false);
  EXPECT_THROW(st.StoreNumScalar(kSingle, 0, 1e300), RuntimeError);
}

TEST_F(StorageTest, VariantStoreRule) {
  VariantCell c;
  Storage::StoreVariantNumber(c, 2.9);
  EXPECT_EQ(c.tag, kVarExtended);
  EXPECT_EQ(c.x, static_cast<long double>(2.9));
  Storage::StoreVariantNumber(c, 3);
  EXPECT_EQ(c.tag, kVarInt);
  EXPECT_EQ(c.i, 3);
  // A whole number that is too large throws; it does not fall back to the extended form that 2.9
  // takes.
  EXPECT_THROW(Storage::StoreVariantNumber(c, 1e10), RuntimeError);
  Storage::StoreVariantText(c, "hi");
  EXPECT_EQ(c.tag, kVarText);
}

// The third argument is the keep flag: true leaves an existing value in place, false resets it to
// empty or zero.
TEST_F(StorageTest, DeclareScalarKeepRules) {
  st.DeclareScalar(kText, 0, false);
  st.TextScalar(0) = "abc";
  st.DeclareScalar(kText, 0, true);
  EXPECT_EQ(st.TextScalar(0), "abc");
  st.DeclareScalar(kText, 0, false);
  EXPECT_EQ(st.TextScalar(0), "");

  st.DeclareScalar(kInt32, 1, false);
  st.StoreNumScalar(kInt32, 1, 7);
  st.DeclareScalar(kInt32, 1, true);
  EXPECT_EQ(st.LoadNumScalar(kInt32, 1), 7);
  st.DeclareScalar(kInt32, 1, false);
  EXPECT_EQ(st.LoadNumScalar(kInt32, 1), 0);

  // Fixed-length texts: reads pad with spaces; keep leaves a full text alone.
  st.DeclareScalar(kFixedText, 0, false, 5);
  Storage::StoreFixed(st.FixedScalar(0), "hi");
  std::string out;
  Storage::ReadFixed(st.FixedScalar(0), out);
  EXPECT_EQ(out, "hi   ");
  Storage::StoreFixed(st.FixedScalar(0), "abcdefgh");
  EXPECT_EQ(st.FixedScalar(0).text, "abcde");
  st.DeclareScalar(kFixedText, 0, true, 9);
  EXPECT_EQ(st.FixedScalar(0).text, "abcde");
  EXPECT_EQ(st.FixedScalar(0).length, 5);
  Storage::StoreFixed(st.FixedScalar(0), "ab");
  // "ab" fills two of five characters, so it does not count as full, and even with keep the slot
  // is made anew as three spaces.
  st.DeclareScalar(kFixedText, 0, true, 3);
  EXPECT_EQ(st.FixedScalar(0).text, "   ");
  EXPECT_EQ(st.FixedScalar(0).length, 3);
}

TEST_F(StorageTest, RedimPreserveCopiesUpToThePoolEnd) {
  st.DeclareArray(kByte, 0, Dims({{0, 5}}));  // 6 elements
  for (int i = 0; i < 6; ++i) st.numArrays[kByte][i] = static_cast<uint8_t>(i + 1);
  st.RedimPreserve(kByte, 0, Dims({{0, 10}}));
  const ArrayDescriptor& d = st.descriptors[kByte][0];
  // The resized array goes to the end of the pool, behind its old 6 bytes, which stay where they
  // were.
  EXPECT_EQ(d.base, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(st.numArrays[kByte][6 + i], i + 1);
  for (int i = 6; i < 11; ++i) EXPECT_EQ(st.numArrays[kByte][6 + i], 0);

  // An array followed by another: the other's leading bytes fill the growth.
  InitRuntime();
  st.DeclareArray(kByte, 0, Dims({{0, 1}}));
  st.DeclareArray(kByte, 1, Dims({{0, 1}}));
  st.numArrays[kByte] = {1, 2, 3, 4};
  st.RedimPreserve(kByte, 0, Dims({{0, 3}}));
  // Four bytes are copied from the old base 0, though array 0 owned two of them; 3 and 4 come from
  // array 1.
  EXPECT_EQ(std::vector<uint8_t>(st.numArrays[kByte].begin() + 4, st.numArrays[kByte].end()),
            (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(StorageTest, TextArraysGrowOnAccess) {
  st.DeclareArray(kText, 0, Dims({{0, 1}}));
  EXPECT_EQ(st.textArrays.size(), 2u);
  st.TextElement(7) = "x";
  EXPECT_EQ(st.textArrays.size(), 8u);
  EXPECT_THROW(st.TextElement(-1), RuntimeError);
  // A huge index has to be refused before the array grows to reach it.
  EXPECT_THROW(st.TextElement(int64_t(1) << 40), RuntimeError);
}

TEST_F(StorageTest, TablesAreChecked) {
  EXPECT_THROW(st.Descriptor(kInt32, 101), RuntimeError);
  EXPECT_THROW(st.Descriptor(kVariant, 51), RuntimeError);
  EXPECT_THROW(st.Descriptor(kVariant, 3), RuntimeError);  // never declared
  // About 2e9 elements of 4 bytes would need some 8e9 bytes, so the declaration itself throws.
  EXPECT_THROW(st.DeclareArray(kInt32, 0, Dims({{0, 2e9}})), RuntimeError);
  EXPECT_THROW(st.DeclareScalar(kText, -1, false), RuntimeError);
}

}  // namespace
}  // namespace tailrun
