// The hot path allocates nothing: a numeric expression, a numeric
// assignment, a loop step, a program-function call and numeric record
// fields, after the first pass.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "exec/executor.h"
#include "runtime/records.h"
#include "test_bytes.h"

namespace {
std::atomic<long> gAllocations{0};
}

// The replacement pairs malloc with free; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
// The nothrow forms too (temporary buffers of stable sorts use them), so that
// every allocation is paired with the free below.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace tailrun::test {
namespace {

TEST(Allocation, LoopAssignmentAndCallAllocateNothing) {
  // .sub f: result (p7.0 + 1); end_sub
  Bytes body;
  body.U8(14).U8(12).U8(7).U8(0).Num(1).Op(54).End().U8(11);
  Bytes image;
  image.U8(10).I32(static_cast<int64_t>(body.size() + 4)).Raw(body);
  const uint32_t f = 1;
  image.U8(30).I32(4);
  const uint32_t mainAt = static_cast<uint32_t>(image.size());
  // dim double s, double r, int i
  image.Raw({0, 0, 0, 1, 7}).I16(0).Raw({0, 0, 0, 1, 7}).I16(1).Raw({0, 0, 0, 1, 3}).I16(2);
  const uint32_t loopAt = static_cast<uint32_t>(image.size());
  // for i = 1 to v7.2 (the count is stored in r before each run)
  Bytes loopBody;
  loopBody.U8(1).U8(7).I16(0).Var(7, 0).Var(3, 2).Num(2).Op(56).Op(54).End();  // s = s + i * 2
  loopBody.U8(1).U8(7).I16(1).U8(13).U8(7).U8(1).I32(f).U8(7).Var(3, 2).End().End();  // r = f(i)
  Bytes next;
  next.U8(0).U8(8);
  int skip = static_cast<int>(loopBody.size() + next.size() + 4);
  image.U8(0).U8(7).U8(1).U8(3).I16(2).ENum(1).Var(7, 3).End().ENum(1).I32(skip);
  image.Raw(loopBody).Raw(next).I32(-skip);
  image.U8(0xFF);

  Load(image);
  rt.code.pos = mainAt;
  rt.storage.DeclareScalar(kDouble, 3, false);
  rt.storage.StoreNumScalar(kDouble, 3, 10);
  StatementExecutor();  // the first pass may grow buffers
  ASSERT_EQ(rt.storage.LoadNumScalar(kDouble, 1), 11);

  rt.storage.StoreNumScalar(kDouble, 3, 1000);
  rt.code.pos = loopAt;
  long before = gAllocations.load();
  StatementExecutor();
  long after = gAllocations.load();
  EXPECT_EQ(rt.storage.LoadNumScalar(kDouble, 1), 1001);
  EXPECT_EQ(after - before, 0);
}

TEST(Allocation, NumericRecordFieldsAllocateNothing) {
  Bytes decl;
  // record 0: i32, double; record array 0 (0..3) of an i16 and an i32 array field (0..2)
  decl.Raw({37, 0, 0, 1}).I16(0).U8(3).U8(7).U8(11);
  decl.Raw({37, 0, 0, 3}).ENum(3).U8(0).U8(11).I16(0).U8(2).U8(0).ENum(2).U8(0).U8(11).U8(16).I16(1).U8(11);
  const uint32_t statementsAt = static_cast<uint32_t>(decl.size());
  Bytes image = decl;
  // record 0 field 1 = record 0 field 0 + element 2's array field element 1
  image.Raw({37, 63}).I16(0).U8(7).I16(1);
  image.U8(37).I16(0).U8(1).U8(3).I16(0);
  image.U8(38).I16(0).U8(1).ENum(2).U8(16).I16(1).U8(1).ENum(1).Op(54).End();
  // element 2 field 0 = its size; its array field element 1 = 5
  image.Raw({38, 63}).I16(0).U8(1).ENum(2).U8(2).I16(0).U8(39).U8(38).I16(0).U8(1).ENum(2).End();
  image.Raw({38, 63}).I16(0).U8(1).ENum(2).U8(16).I16(1).U8(1).ENum(1).ENum(5);
  image.U8(0xFF);

  Load(image);
  StatementExecutor();
  rt.code.pos = statementsAt;
  long before = gAllocations.load();
  StatementExecutor();
  long after = gAllocations.load();
  EXPECT_EQ(Storage::LoadNumber(rt.records.At(0).bytes.items.data() + 4, kDouble), 5);
  EXPECT_EQ(after - before, 0);
}

}  // namespace
}  // namespace tailrun::test
