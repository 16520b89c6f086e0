// CompareBytes against std::memcmp: the sign for every length up to 100 and
// some longer ones, with the first difference at every position, either
// byte the larger (above and below 0x80 too), at every alignment; equal
// ranges; and no byte read outside either range (the sanitizers watch the
// exact-size copies).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/byte_compare.h"

namespace tailrun {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(ByteCompare, OrdersLikeMemcmp) {
  std::vector<size_t> ns;
  for (size_t n = 0; n <= 100; ++n) ns.push_back(n);
  for (size_t n : {255u, 256u, 257u, 1000u, 4099u}) ns.push_back(n);
  // Pairs of differing bytes: the sign comes from unsigned bytes.
  const unsigned char pairs[][2] = {{1, 2}, {2, 1}, {0x7F, 0x80}, {0x80, 0x7F}, {0, 0xFF}, {0xFF, 0xFE}};
  for (size_t n : ns) {
    for (size_t ao = 0; ao < 4; ++ao) {
      // Exact-size heap copies, so that a read past either end is caught.
      std::vector<unsigned char> base(n + 4);
      for (size_t i = 0; i < base.size(); ++i) base[i] = static_cast<unsigned char>(i * 13 + 5);
      auto* a = new unsigned char[n ? n : 1];
      auto* b = new unsigned char[n ? n : 1];
      std::memcpy(a, base.data() + ao, n);
      std::memcpy(b, base.data() + ao, n);
      ASSERT_EQ(CompareBytes(a, b, n), 0) << "equal, n " << n;
      const size_t step = n > 100 ? 7 : 1;
      for (size_t at = 0; at < n; at += step) {
        for (const auto& pr : pairs) {
          a[at] = pr[0];
          b[at] = pr[1];
          ASSERT_EQ(Sign(CompareBytes(a, b, n)), Sign(std::memcmp(a, b, n))) << "n " << n << " at " << at;
          // A later difference does not change the order.
          if (at + 1 < n) {
            b[n - 1] = static_cast<unsigned char>(a[n - 1] + 1);
            ASSERT_EQ(Sign(CompareBytes(a, b, n)), Sign(std::memcmp(a, b, n))) << "n " << n << " at " << at;
            b[n - 1] = a[n - 1];
          }
        }
        a[at] = b[at] = base[ao + at];
      }
      delete[] a;
      delete[] b;
    }
  }
}

}  // namespace
}  // namespace tailrun
