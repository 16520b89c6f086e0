// The trailer, the block walk and the resource table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "runtime/image_loader.h"
#include "test_bytes.h"

namespace tailrun::test {
namespace {

Bytes Resource(size_t n) {
  Bytes b;
  b.U8(18).I32(static_cast<int64_t>(n));
  for (size_t i = 0; i < n; ++i) b.U8(static_cast<int>(i));
  return b;
}

void Index(const Bytes& image) {
  Load(image);
  IndexProgramImage();
}

TEST(ImageLoader, NoBlocksBeforeAnEmptyDataBlock) {
  Index(Bytes().U8(30).I32(4).U8(9).U8(9));
  EXPECT_EQ(rt.resourceCount, 0);
  EXPECT_EQ(rt.dataStart, 5u);
  EXPECT_EQ(rt.dataPointer, 5u);
  EXPECT_EQ(rt.mainStart, 5u);
}

TEST(ImageLoader, SubroutinesAndResourcesAreIndexed) {
  Bytes image;
  image.U8(10).I32(11).Raw({9, 9, 9, 9, 9, 9, 9});  // 7 bytes of statements
  image.Raw(Resource(766)).Raw(Resource(14014));
  image.U8(77).I32(6).Raw({2, 0});  // any kind byte is taken as the data block
  Index(image);
  ASSERT_EQ(rt.resourceCount, 2);
  EXPECT_EQ(rt.resourceTable[0], 12u + 1);
  EXPECT_EQ(rt.resourceTable[1], rt.resourceTable[0] + 4 + 766 + 1);
  EXPECT_EQ(rt.dataStart, rt.resourceTable[1] + 4 + 14014 + 1 + 4);
  EXPECT_EQ(rt.mainStart, rt.dataStart + 2);
}

TEST(ImageLoader, DamagedBlockStructureIsAnError) {
  const Bytes cases[] = {
      Bytes().U8(10).I32(0x7fffffff),          // subroutine past the end
      Bytes().U8(10).I32(2).U8(30).I32(4),     // subroutine shorter than its length field
      Bytes().U8(18).I32(100).U8(30).I32(4),   // resource past the end
      Bytes().U8(30).I32(3),                   // data block shorter than its length field
      Bytes().U8(10).I32(4),                   // no data block
      Bytes(),                                 // empty image
  };
  for (const Bytes& b : cases) EXPECT_THROW(Index(b), RuntimeError);
}

TEST(ImageLoader, AtMost201Resources) {
  Bytes image;
  for (int i = 0; i < 201; ++i) image.Raw(Resource(1));
  image.U8(30).I32(4);
  Index(image);
  EXPECT_EQ(rt.resourceCount, 201);
  Bytes more;
  for (int i = 0; i < 202; ++i) more.Raw(Resource(1));
  more.U8(30).I32(4);
  EXPECT_THROW(Index(more), RuntimeError);
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(ImageLoader, Trailer) {
  std::vector<uint8_t> image;
  // A zero length: no image.
  std::string none = WriteFile("tailrun_none", {'M', 'Z', 0, 0, 0, 0});
  EXPECT_FALSE(ReadImageFromFile(none, image));
  // Runtime bytes, a 3-byte image, its length.
  std::string good = WriteFile("tailrun_good", {'M', 'Z', 7, 8, 9, 3, 0, 0, 0});
  ASSERT_TRUE(ReadImageFromFile(good, image));
  EXPECT_EQ(image, (std::vector<uint8_t>{7, 8, 9}));
  // A length larger than the file.
  std::string bad = WriteFile("tailrun_bad", {'M', 'Z', 7, 0xff, 0xff, 0, 0});
  EXPECT_THROW(ReadImageFromFile(bad, image), RuntimeError);
  std::remove(none.c_str());
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

}  // namespace
}  // namespace tailrun::test
