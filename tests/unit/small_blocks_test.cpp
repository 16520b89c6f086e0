// The pool of small blocks under the Windows build's C++ heap: alignment,
// sizes that keep their bytes, blocks reused per class, large blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/small_blocks.h"

namespace tailrun {
namespace {

struct Held {
  unsigned char* p;
  size_t n;
  unsigned char mark;
};

TEST(SmallBlocks, BlocksKeepTheirBytesAndAlignment) {
  SmallBlocks pool;
  std::mt19937 gen(7);
  std::vector<Held> held;
  for (int round = 0; round < 20000; ++round) {
    if (held.empty() || gen() % 3 != 0) {
      // Mostly small sizes, every class boundary among them, now and then
      // a block of the coarser classes or a large block.
      size_t n = gen() % 4 == 0 ? gen() % (2 * SmallBlocks::kMaxBlock) : gen() % 530;
      unsigned char* p = static_cast<unsigned char*>(pool.Allocate(n));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "size " << n;
      const unsigned char mark = static_cast<unsigned char>(gen());
      std::memset(p, mark, n);
      held.push_back({p, n, mark});
    } else {
      const size_t i = gen() % held.size();
      const Held h = held[i];
      for (size_t k = 0; k < h.n; ++k) ASSERT_EQ(h.p[k], h.mark) << "block of " << h.n << " changed at " << k;
      pool.Release(h.p);
      held[i] = held.back();
      held.pop_back();
    }
  }
  for (const Held& h : held) {
    for (size_t k = 0; k < h.n; ++k) ASSERT_EQ(h.p[k], h.mark);
    pool.Release(h.p);
  }
  pool.Release(nullptr);
  pool.FreeRegions();
}

// Every block size has a class whose blocks hold it, whole units, wasting
// at most a fifth above the fine classes; the classes grow with the size.
TEST(SmallBlocks, ClassesHoldTheirSizes) {
  uint32_t last = 0;
  for (size_t bytes = 1; bytes <= SmallBlocks::kMaxBlock; ++bytes) {
    const uint32_t cls = SmallBlocks::ClassOf(bytes);
    const size_t block = SmallBlocks::BlockBytes(cls);
    ASSERT_GE(cls, 1u) << bytes;
    ASSERT_LE(cls, SmallBlocks::kClasses) << bytes;
    ASSERT_GE(cls, last) << bytes;
    ASSERT_GE(block, bytes) << bytes;
    ASSERT_EQ(block % SmallBlocks::kUnit, 0u) << bytes;
    if (bytes > SmallBlocks::kFineBytes) {
      ASSERT_LE(block * 4, bytes * 5) << bytes;
    } else {
      ASSERT_LT(block - bytes, SmallBlocks::kUnit) << bytes;
    }
    // The class below holds less.
    if (cls > 1) {
      ASSERT_LT(SmallBlocks::BlockBytes(cls - 1), bytes) << bytes;
    }
    last = cls;
  }
  EXPECT_EQ(SmallBlocks::ClassOf(SmallBlocks::kMaxBlock), SmallBlocks::kClasses);
  EXPECT_EQ(SmallBlocks::BlockBytes(SmallBlocks::kClasses), SmallBlocks::kMaxBlock);
}

TEST(SmallBlocks, GivenBackBlocksAreTakenAgain) {
  SmallBlocks pool;
  std::vector<void*> first;
  for (int i = 0; i < 10000; ++i) first.push_back(pool.Allocate(40));
  const size_t regions = pool.RegionBytes();
  for (void* p : first) pool.Release(p);
  // The same class again: no new region; another size of the same class
  // (33..40 bytes with the header in 64-byte blocks) reuses them too.
  for (int i = 0; i < 10000; ++i) ASSERT_NE(pool.Allocate(i % 2 ? 40 : 33), nullptr);
  EXPECT_EQ(pool.RegionBytes(), regions);
  // A block of a coarser class is taken again by another size of it.
  void* big = pool.Allocate(1500);
  pool.Release(big);
  EXPECT_EQ(pool.Allocate(1400), big);
  // Zero bytes is a block too, distinct from the others.
  void* a = pool.Allocate(0);
  void* b = pool.Allocate(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  pool.FreeRegions();
}

}  // namespace
}  // namespace tailrun
