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
      // a large block.
      size_t n = gen() % 4 == 0 ? gen() % 3000 : gen() % 530;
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
  // Zero bytes is a block too, distinct from the others.
  void* a = pool.Allocate(0);
  void* b = pool.Allocate(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  pool.FreeRegions();
}

}  // namespace
}  // namespace tailrun
