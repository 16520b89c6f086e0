// The binder's PE resource writer: trees written and read back, the section
// and header fields it moves, icons and version blocks, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/tailasm/app_resources.h"
#include "../../tools/tailasm/pe_resources.h"

namespace tailasm {
namespace {

// Builds small PE and icon files in memory, damages or edits them by byte offset, and checks what
// the resource and version code makes of them. The little-endian get and put helpers serve both to
// lay out the inputs and to inspect the results. Each PE test starts from a fresh MinimalPe image,
// usually fills it from SampleTree through WriteResources, then compares the re-read tree or
// single header fields. The icon tests change a ResourceTree directly, and the version tests look
// only at the bytes of the finished block.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to unsigned before the shift; as an int, a value of 0x80 or more would
  // be shifted into the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The optional header follows the 4-byte signature and the 20-byte file header, at 0x98; its 224
// bytes put the section table at 0x178. A second section header would start 40 bytes later.
constexpr size_t kPe = 0x80, kOptional = kPe + 24, kSections = kOptional + 224;
// Directory entries are 8 bytes, an address and then a size, so +16 is entry 2 (resources) and +32
// is entry 4 (certificates).
constexpr size_t kDataDirs = kOptional + 96;

// A PE32 file with one code section and a checksum set.
std::vector<uint8_t> MinimalPe() {
  std::vector<uint8_t> f(0x400, 0);
  f[0] = 'M';
  f[1] = 'Z';
  Put32(f, 0x3c, kPe);
  std::memcpy(&f[kPe], "PE\0\0", 4);
  Put16(f, kPe + 4, 0x14c);
  Put16(f, kPe + 6, 1);
  Put16(f, kPe + 20, 224);
  Put16(f, kOptional, 0x10b);
  Put32(f, kOptional + 32, 0x1000);
  Put32(f, kOptional + 36, 0x200);
  Put32(f, kOptional + 56, 0x2000);
  Put32(f, kOptional + 60, 0x200);
  Put32(f, kOptional + 64, 1);
  Put16(f, kOptional + 68, 3);
  Put32(f, kOptional + 92, 16);
  std::memcpy(&f[kSections], ".text", 5);
  Put32(f, kSections + 8, 0x10);
  Put32(f, kSections + 12, 0x1000);
  Put32(f, kSections + 16, 0x200);
  // The section's raw data starts at 0x200 and its RVA is 0x1000, so a test that points a
  // directory at RVA 0x1000 finds its bytes at file offset 0x200.
  Put32(f, kSections + 20, 0x200);
  f[0x200] = 0xc3;
  return f;
}

// Levels are type, name and language. The tree mixes numbered and named keys at the first two
// levels, and its 37-byte and 3-byte payloads are not multiples of four.
ResourceTree SampleTree() {
  ResourceTree t;
  t[ResourceKey::Id(kResourceManifest)][ResourceKey::Id(1)][1033].bytes = {'<', 'x', '/', '>'};
  ResourceKey type{true, 0, u"MYDATA"}, name{true, 0, u"HELLO"};
  t[type][name][0].bytes = std::vector<uint8_t>(37, 0xab);
  t[type][name][0].codePage = 1252;
  t[type][ResourceKey::Id(7)][0].bytes = {1, 2, 3};
  return t;
}

TEST(PeResources, WrittenTreeReadsBackAndHeadersFollow) {
  std::vector<uint8_t> pe = MinimalPe();
  EXPECT_TRUE(ReadResources(pe).empty());
  ResourceTree tree = SampleTree();
  WriteResources(pe, tree);
  EXPECT_EQ(ReadResources(pe), tree);
  EXPECT_EQ(pe[kPe + 6], 2);                            // a section added
  EXPECT_EQ(Get32(pe, kDataDirs + 16), 0x2000u);        // resource directory RVA
  // The new section takes the old image end, 0x2000, as its RVA and adds one 0x1000 page. The
  // 3000-byte manifest written below still fits that page, so this value must not change.
  EXPECT_EQ(Get32(pe, kOptional + 56), 0x3000u);        // SizeOfImage
  EXPECT_EQ(Get32(pe, kSections + 40 + 20), 0x400u);    // raw data after the file's end
  EXPECT_EQ(pe.size() % 0x200, 0u);
  EXPECT_EQ(Get32(pe, kOptional + 64), ComputePeChecksum(pe));

  // Written again (now the last section): rewritten in place.
  tree[ResourceKey::Id(kResourceManifest)][ResourceKey::Id(1)][1033].bytes = std::vector<uint8_t>(3000, 'm');
  WriteResources(pe, tree);
  EXPECT_EQ(ReadResources(pe), tree);
  EXPECT_EQ(pe[kPe + 6], 2);
  EXPECT_EQ(Get32(pe, kDataDirs + 16), 0x2000u);
  EXPECT_EQ(Get32(pe, kOptional + 56), 0x3000u);
  EXPECT_EQ(Get32(pe, kOptional + 64), ComputePeChecksum(pe));
}

TEST(PeResources, ZeroChecksumStaysZeroAndSignatureIsDropped) {
  std::vector<uint8_t> pe = MinimalPe();
  Put32(pe, kOptional + 64, 0);
  // The certificate entry holds a file offset rather than an RVA, so the file size before the
  // append, 0x400, is used as it is.
  size_t certAt = pe.size();
  pe.resize(pe.size() + 64, 0x55);
  Put32(pe, kDataDirs + 32, static_cast<uint32_t>(certAt));
  Put32(pe, kDataDirs + 36, 64);
  WriteResources(pe, SampleTree());
  EXPECT_EQ(Get32(pe, kOptional + 64), 0u);
  EXPECT_EQ(Get32(pe, kDataDirs + 32), 0u);
  EXPECT_EQ(Get32(pe, kSections + 40 + 20), certAt);  // the signature's bytes are gone
}

TEST(PeResources, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    // The lambdas below capture nothing, which lets them convert to this plain function pointer.
    void (*damage)(std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"not MZ", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
      {"PE offset past the end", [](std::vector<uint8_t>& f) { Put32(f, 0x3c, 0x7fffff00); }},
      {"no room for a section header", [](std::vector<uint8_t>& f) { f[kSections + 40] = 1; }},
      {"resource RVA outside the sections", [](std::vector<uint8_t>& f) {
         Put32(f, kDataDirs + 16, 0x9000);
         Put32(f, kDataDirs + 20, 16);
       }},
      {"a directory that contains itself", [](std::vector<uint8_t>& f) {
         Put32(f, kDataDirs + 16, 0x1000);
         Put32(f, kDataDirs + 20, 0x100);
         Put16(f, 0x200 + 14, 1);              // one id entry
         Put32(f, 0x200 + 16, 3);              // id 3
         // The high bit marks a subdirectory and the low 31 bits give its offset from the root;
         // offset 0 is the root, so following it without a check would never end.
         Put32(f, 0x200 + 20, 0x80000000u);    // its directory is the root again
       }},
      {"more entries than bytes", [](std::vector<uint8_t>& f) {
         Put32(f, kDataDirs + 16, 0x1000);
         Put32(f, kDataDirs + 20, 0x20);
         // 65535 entries of 8 bytes would need over 500 KB, while the directory claims 0x20 bytes
         // and the file has 0x400.
         Put16(f, 0x200 + 14, 0xffff);
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pe = MinimalPe();
    c.damage(pe);
    // Reading and writing share one block because a case passes whichever of the two calls throws.
    EXPECT_THROW(
        {
          ResourceTree t = ReadResources(pe);
          WriteResources(pe, t);
        },
        PeError)
        << c.what;
  }
}

std::vector<uint8_t> Ico(const std::vector<std::vector<uint8_t>>& images, uint8_t size0) {
  std::vector<uint8_t> f(6 + 16 * images.size(), 0);
  Put16(f, 2, 1);
  Put16(f, 4, static_cast<uint32_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    size_t e = 6 + 16 * i;
    // Width and height double with each image, so a size0 of 16 gives 16 and then 32, which tells
    // the entries apart.
    f[e] = f[e + 1] = static_cast<uint8_t>(size0 << i);
    Put16(f, e + 4, 1);
    Put16(f, e + 6, 32);
    Put32(f, e + 8, static_cast<uint32_t>(images[i].size()));
    // The offset must be taken before the insert, while the file's size is still where this image
    // will start: 38 and then 78 for images of 40 and 60 bytes.
    Put32(f, e + 12, static_cast<uint32_t>(f.size()));
    f.insert(f.end(), images[i].begin(), images[i].end());
  }
  return f;
}

TEST(AppResources, IconGroupAndImages) {
  ResourceTree tree = SampleTree();
  tree[ResourceKey::Id(kResourceIcon)][ResourceKey::Id(9)][0].bytes = {9};
  std::vector<uint8_t> a(40, 1), b(60, 2);
  SetIcon(tree, Ico({a, b}, 16));
  auto& icons = tree[ResourceKey::Id(kResourceIcon)];
  ASSERT_EQ(icons.size(), 2u);  // the old image is gone
  EXPECT_EQ(icons[ResourceKey::Id(1)].begin()->second.bytes, a);
  EXPECT_EQ(icons[ResourceKey::Id(2)].begin()->second.bytes, b);
  const std::vector<uint8_t>& g = tree[ResourceKey::Id(kResourceGroupIcon)][ResourceKey::Id(1)].begin()->second.bytes;
  // A group entry is 14 bytes, not the 16 of an icon file, because a 2-byte image id replaces the
  // 4-byte file offset.
  ASSERT_EQ(g.size(), 6u + 2 * 14);
  EXPECT_EQ(g[2], 1);
  EXPECT_EQ(g[4], 2);
  EXPECT_EQ(g[6], 16);                 // width of the first
  EXPECT_EQ(Get32(g, 6 + 8), 40u);     // its bytes
  EXPECT_EQ(g[6 + 12], 1);             // its image id
  EXPECT_EQ(g[6 + 14], 32);
  EXPECT_EQ(g[6 + 14 + 12], 2);
  EXPECT_EQ(tree.count(ResourceKey::Id(kResourceManifest)), 1u);

  std::vector<uint8_t> good = Ico({a}, 16);
  // Ten bytes end inside the first 16-byte directory entry.
  std::vector<uint8_t> shortDir(good.begin(), good.begin() + 10);
  std::vector<uint8_t> outside = good;
  Put32(outside, 6 + 12, 1000);
  std::vector<uint8_t> none = good;
  Put16(none, 4, 0);
  std::vector<uint8_t> cursor = good;
  Put16(cursor, 2, 2);
  for (const auto& bad : {std::vector<uint8_t>{}, shortDir, outside, none, cursor})
    EXPECT_THROW(SetIcon(tree, bad), PeError);
}

// The fixed version numbers and whether a text is in the block.
struct Fixed {
  uint32_t fileMs, fileLs, prodMs, prodLs;
};
// The fixed block starts at offset 40, after a 6-byte header, a 32-byte key and 2 bytes of
// padding; its version numbers begin 8 bytes in.
Fixed FixedOf(const std::vector<uint8_t>& v) { return {Get32(v, 48), Get32(v, 52), Get32(v, 56), Get32(v, 60)}; }
bool HasText(const std::vector<uint8_t>& v, const std::u16string& s) {
  std::vector<uint8_t> bytes;
  for (char16_t c : s) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  // This is a raw byte search, so it shows that the text is present but not which key it belongs
  // to.
  return std::search(v.begin(), v.end(), bytes.begin(), bytes.end()) != v.end();
}

TEST(AppResources, VersionBlock) {
  std::vector<uint8_t> v = VersionBlock({{"Version", "1.2"}, {"ProductName", "Caf\xc3\xa9 \xf0\x9f\x98\x80"}});
  EXPECT_EQ(v[0] | (v[1] << 8), static_cast<int>(v.size()));
  EXPECT_EQ(Get32(v, 40), 0xfeef04bdu);
  Fixed f = FixedOf(v);
  // Each half holds two 16-bit parts, the first one high: 1.2 becomes 0x00010002, and the missing
  // parts leave the low half zero.
  EXPECT_EQ(f.fileMs, 0x00010002u);
  EXPECT_EQ(f.fileLs, 0u);
  EXPECT_EQ(f.prodMs, 0x00010002u);
  EXPECT_TRUE(HasText(v, u"FileVersion"));
  EXPECT_TRUE(HasText(v, u"ProductVersion"));
  EXPECT_TRUE(HasText(v, u"Caf\u00e9 \U0001F600"));

  // A key given by name wins over Version; a text that is not a number gives zeros.
  v = VersionBlock({{"FileVersion", "3.4.5.6"}, {"Version", "beta"}});
  f = FixedOf(v);
  EXPECT_EQ(f.fileMs, 0x00030004u);
  EXPECT_EQ(f.fileLs, 0x00050006u);
  EXPECT_EQ(f.prodMs, 0u);
  EXPECT_TRUE(HasText(v, u"beta"));

  // Keys match without regard to case and come back in their standard spelling.
  EXPECT_EQ(ParseVersionPair("productname=X").first, "ProductName");
  // Only the first equals sign separates key from value.
  EXPECT_EQ(ParseVersionPair("Comments=a=b").second, "a=b");
  EXPECT_THROW(ParseVersionPair("Colour=red"), PeError);
  EXPECT_THROW(ParseVersionPair("ProductName"), PeError);
  // The byte 0xff can never occur in UTF-8, so the text has no UTF-16 form.
  EXPECT_THROW(VersionBlock({{"ProductName", "\xff"}}), PeError);
}

}  // namespace
}  // namespace tailasm
