// Finding the end of the appended program in signed and unsigned
// executables, and staying on the file's end when the header is damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/signed_tail.h"

namespace tailrun {
namespace {

using File = std::vector<uint8_t>;

void Put32(File& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(File& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}

constexpr size_t kPe = 0x80, kOpt = kPe + 24, kOptSize = 224, kSections = kOpt + kOptSize;
constexpr uint32_t kRuntimeEnd = 0x400;

// A runtime of 0x400 bytes (one section ending there) with an image of n
// bytes and its length appended.
File Bound(size_t n) {
  File f(kRuntimeEnd, 0);
  f[0] = 'M';
  f[1] = 'Z';
  Put32(f, 0x3c, kPe);
  std::memcpy(&f[kPe], "PE\0\0", 4);
  Put16(f, kPe + 6, 1);          // one section
  Put16(f, kPe + 20, kOptSize);  // optional header size
  Put16(f, kOpt, 0x10b);
  Put32(f, kOpt + 92, 16);  // data directories
  Put32(f, kSections + 16, kRuntimeEnd - 0x200);
  Put32(f, kSections + 20, 0x200);
  for (size_t i = 0; i < n; ++i) f.push_back(static_cast<uint8_t>(0x10 + i));
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(n >> (8 * i)));
  return f;
}

// Signs as the signing tools do: zero padding to a multiple of 8, the
// table, the security directory.
void Sign(File& f, size_t tableSize) {
  while (f.size() % 8) f.push_back(0);
  uint32_t table = static_cast<uint32_t>(f.size());
  for (size_t i = 0; i < tableSize; ++i) f.push_back(0xA0);
  Put32(f, kOpt + 96 + 32, table);
  Put32(f, kOpt + 96 + 36, static_cast<uint32_t>(tableSize));
}

uint64_t End(const File& f) {
  return AppendedDataEnd(f.size(), [&f](uint64_t at, void* to, size_t n) {
    if (at > f.size() || f.size() - at < n) return false;
    std::memcpy(to, f.data() + at, n);
    return true;
  });
}

TEST(SignedTail, UnsignedEndsAtTheFileEnd) {
  File f = Bound(10);
  EXPECT_EQ(End(f), f.size());
  File notPe(100, 7);
  EXPECT_EQ(End(notPe), notPe.size());
}

TEST(SignedTail, SignedEndsBeforeThePaddingAndTheTable) {
  // Image lengths that leave every padding from 0 to 7 bytes, among them
  // lengths whose high bytes are zero like the padding.
  for (size_t n = 1; n <= 16; ++n) {
    File f = Bound(n);
    const size_t end = f.size();
    Sign(f, 1432);
    EXPECT_EQ(End(f), end) << "image of " << n << " bytes";
  }
}

TEST(SignedTail, DamagedDirectoriesKeepTheFileEnd) {
  File base = Bound(5);
  Sign(base, 64);
  const uint32_t table = static_cast<uint32_t>(base.size() - 64);
  struct Damage {
    const char* what;
    uint32_t offset, size;
  } cases[] = {
      {"offset past the file", 0xFFFFFFF8u, 64},
      {"table short of the end", table, 56},
      {"size past the file", table, 0xFFFFFFF0u},
      {"offset 4", 4, static_cast<uint32_t>(base.size() - 4)},
  };
  for (const Damage& d : cases) {
    File f = base;
    Put32(f, kOpt + 96 + 32, d.offset);
    Put32(f, kOpt + 96 + 36, d.size);
    EXPECT_EQ(End(f), f.size()) << d.what;
  }
  // Headers cut short or pointing outside the file.
  File cut(base.begin(), base.begin() + 0x90);
  EXPECT_EQ(End(cut), cut.size());
  File far = base;
  Put32(far, 0x3c, 0xFFFFFF00u);
  EXPECT_EQ(End(far), far.size());
  File few = base;
  Put32(few, kOpt + 92, 4);  // no security directory
  EXPECT_EQ(End(few), few.size());
}

TEST(SignedTail, WithoutARuntimeEndTheBytesBeforeTheTable) {
  File f = Bound(4);
  Put16(f, kPe + 6, 0);  // no sections: the runtime's end is unknown
  const size_t end = f.size();
  Sign(f, 32);
  EXPECT_EQ(End(f), end);  // the bound file is 8-aligned: no padding
}

}  // namespace
}  // namespace tailrun
