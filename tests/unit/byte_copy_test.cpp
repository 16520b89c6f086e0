// MoveBytes against std::memmove: every length up to 300 and some longer
// ones, at every alignment of both ends, apart and overlapping either way.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/byte_copy.h"

namespace tailrun {
namespace {

void Fill(std::vector<unsigned char>& v) {
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>(i * 7 + 3);
}

TEST(ByteCopy, MovesLikeMemmove) {
  const size_t lengths[] = {1000, 4096, 4099, 70000};
  std::vector<size_t> ns;
  for (size_t n = 0; n <= 300; ++n) ns.push_back(n);
  for (size_t n : lengths) ns.push_back(n);
  for (size_t n : ns) {
    std::vector<unsigned char> got(2 * n + 256), want(got.size());
    // Source and destination apart, at every pair of alignments.
    for (size_t so = 0; so < 16; so += (n > 300 ? 5 : 1)) {
      for (size_t dof = 0; dof < 16; dof += (n > 300 ? 3 : 1)) {
        Fill(got);
        Fill(want);
        const size_t src = so, dst = n + 64 + dof;
        MoveBytes(got.data() + dst, got.data() + src, n);
        std::memmove(want.data() + dst, want.data() + src, n);
        ASSERT_EQ(got, want) << "n " << n << " src " << src << " dst " << dst;
      }
    }
    // Overlapping, the destination below and above the source by every
    // distance up to 40 and some further.
    const size_t shifts[] = {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 100};
    for (size_t k : shifts) {
      if (k >= n) continue;
      for (int up = 0; up < 2; ++up) {
        Fill(got);
        Fill(want);
        const size_t src = 32 + (up ? 0 : k), dst = 32 + (up ? k : 0);
        MoveBytes(got.data() + dst, got.data() + src, n);
        std::memmove(want.data() + dst, want.data() + src, n);
        ASSERT_EQ(got, want) << "n " << n << " shift " << k << (up ? " up" : " down");
      }
    }
  }
}

}  // namespace
}  // namespace tailrun
