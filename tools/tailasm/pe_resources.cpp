/*
 * Reads the resource tree of a PE file into nested maps and writes such a tree back into the file.
 * Both directions start with ParseLayout, which checks the headers and turns them into absolute
 * file offsets. Reading follows the three directory levels and copies out each blob. Writing
 * replaces the whole tree: it picks a place for the section, lays the tree out for that address,
 * then updates the headers and finally the checksum. Damaged or unsuitable files are reported by
 * throwing PeError.
 */
#include "pe_resources.h"

#include <algorithm>
#include <cstring>

namespace tailasm {
namespace {

constexpr size_t kLfanew = 0x3c;
constexpr size_t kFileHeaderFromPe = 4;
// Skips the 4-byte signature and the 20-byte file header.
constexpr size_t kOptionalFromPe = 24;
constexpr size_t kSectionHeaderSize = 40;
// Indexes into the data directory array.
constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kSecurityDirectory = 4;
constexpr uint32_t kSectionFlags = 0x40000040;  // initialized data, readable
constexpr int kTreeDepth = 3;                   // type, name, language

uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  if (at + 2 > b.size()) throw PeError("the PE headers end early");
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// The top byte is widened before the shift, since a value of 0x80 or more would otherwise be
// shifted into the sign bit of an int.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size()) throw PeError("the PE headers end early");
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Unlike the Get functions, Put16 and Put32 do no bounds check: the bytes must already exist.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Works in 64 bits so that a result above 32 bits is noticed and not wrapped. AlignUp(0x1234,
// 0x200) is 0x1400; an alignment of zero leaves v as it is.
uint32_t AlignUp(uint64_t v, uint32_t a) {
  uint64_t r = a ? (v + a - 1) / a * a : v;
  if (r > 0xffffffffu) throw PeError("the file grows past 4 GiB");
  return static_cast<uint32_t>(r);
}

// A section has two places: va and virtualSize in memory, rawPtr and rawSize in the file. The two
// sizes may differ.
struct Section {
  size_t header;  // file offset of its header
  uint32_t virtualSize, va, rawSize, rawPtr;
};

// The header fields this unit reads and writes.
struct PeLayout {
  size_t pe = 0, optional = 0;
  size_t directories = 0;  // file offset of the data directory array
  uint32_t directoryCount = 0;
  uint32_t sectionAlign = 0, fileAlign = 0, sizeOfHeaders = 0;
  size_t sectionTable = 0;
  std::vector<Section> sections;

  // Each directory entry is 8 bytes, an address and then a size.
  size_t DirectoryAt(uint32_t index) const { return directories + 8 * index; }
};

PeLayout ParseLayout(const std::vector<uint8_t>& f) {
  if (f.size() < 0x40 || f[0] != 'M' || f[1] != 'Z') throw PeError("not an MZ executable");
  PeLayout l;
  l.pe = Get32(f, kLfanew);
  // The bytes 'P', 'E', 0, 0 read as a little-endian number.
  if (Get32(f, l.pe) != 0x00004550) throw PeError("no PE header");
  size_t fh = l.pe + kFileHeaderFromPe;
  uint16_t sectionCount = Get16(f, fh + 2);
  uint16_t optionalSize = Get16(f, fh + 16);
  l.optional = l.pe + kOptionalFromPe;
  uint16_t magic = Get16(f, l.optional);
  size_t countAt;
  // 0x10b is PE32 and 0x20b is PE32+. The count lies 16 bytes later in PE32+, where four stack and
  // heap sizes take 8 bytes each instead of 4. The other optional header offsets used in this unit
  // are the same in both.
  if (magic == 0x10b) countAt = l.optional + 92;
  else if (magic == 0x20b) countAt = l.optional + 108;
  else throw PeError("unknown optional header");
  l.directoryCount = Get32(f, countAt);
  l.directories = countAt + 4;
  // WriteResources also touches the security entry, index 4, so at least five entries are
  // required.
  if (l.directoryCount <= kSecurityDirectory || l.directories + 8 * l.directoryCount > l.optional + optionalSize)
    throw PeError("the optional header lacks the resource directory");
  l.sectionAlign = Get32(f, l.optional + 32);
  l.fileAlign = Get32(f, l.optional + 36);
  l.sizeOfHeaders = Get32(f, l.optional + 60);
  if (l.fileAlign == 0 || l.sectionAlign == 0) throw PeError("the PE alignments are zero");
  // The table follows the optional header at its stated size, not at a fixed offset.
  l.sectionTable = l.optional + optionalSize;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    size_t h = l.sectionTable + kSectionHeaderSize * i;
    l.sections.push_back(Section{h, Get32(f, h + 8), Get32(f, h + 12), Get32(f, h + 16), Get32(f, h + 20)});
  }
  return l;
}

// The file bytes of [rva, rva + n), inside one section's raw data.
const uint8_t* AtRva(const std::vector<uint8_t>& f, const PeLayout& l, uint32_t rva, uint32_t n) {
  // The whole range must have bytes in the file, so rawSize is the limit and not virtualSize. With
  // va 0x5000 and rawPtr 0x1800, address 0x5010 is found at file offset 0x1810.
  for (const Section& s : l.sections) {
    if (rva < s.va) continue;
    uint64_t off = rva - s.va;
    if (off + n > s.rawSize) continue;
    uint64_t at = static_cast<uint64_t>(s.rawPtr) + off;
    if (at + n > f.size()) throw PeError("resource data lies past the end of the file");
    return f.data() + at;
  }
  throw PeError("resource data outside the sections");
}

// Reads the tree from the resource section's bytes.
class TreeReader {
 public:
  // Keeps references to the file and its layout and a pointer into the file's bytes, so the vector
  // must not change while the reader is in use.
  TreeReader(const std::vector<uint8_t>& f, const PeLayout& l, uint32_t rva, uint32_t size)
      : f_(f), l_(l), base_(AtRva(f, l, rva, size)), size_(size) {}

  ResourceTree Read() {
    ResourceTree tree;
    // Offsets in the tree count from its start. Each callback gets one entry and opens the next
    // level down, from type to name to language.
    ForEntries(0, 0, [&](ResourceKey type, uint32_t off) {
      auto& names = tree[type];
      ForEntries(Dir(off), 1, [&](ResourceKey name, uint32_t off2) {
        auto& langs = names[name];
        ForEntries(Dir(off2), 2, [&](ResourceKey lang, uint32_t off3) {
          // The last level must have a numeric language and point to a data entry, not to another
          // directory.
          if (lang.named || (off3 & 0x80000000u)) throw PeError("damaged resource tree: language entry");
          uint32_t dataRva = U32(off3), dataSize = U32(off3 + 4);
          // The data address is relative to the image and not to the tree, so the blob may lie in
          // another section.
          const uint8_t* p = AtRva(f_, l_, dataRva, dataSize);
          ResourceData d;
          d.bytes.assign(p, p + dataSize);
          d.codePage = U32(off3 + 8);
          // If a language occurs twice under one name, the later entry wins.
          langs[lang.id] = std::move(d);
        });
      });
    });
    return tree;
  }

 private:
  uint32_t U16(uint32_t at) const {
    // Compares by subtraction because at + 2 could wrap around in 32 bits.
    if (at > size_ || size_ - at < 2) throw PeError("damaged resource tree: read past its end");
    return base_[at] | (base_[at + 1] << 8);
  }
  uint32_t U32(uint32_t at) const {
    if (at > size_ || size_ - at < 4) throw PeError("damaged resource tree: read past its end");
    return base_[at] | (base_[at + 1] << 8) | (base_[at + 2] << 16) | (static_cast<uint32_t>(base_[at + 3]) << 24);
  }
  static uint32_t Dir(uint32_t off) {
    if (!(off & 0x80000000u)) throw PeError("damaged resource tree: data where a directory belongs");
    return off & 0x7fffffffu;
  }

  template <typename Fn>
  void ForEntries(uint32_t dir, int level, Fn fn) {
    if (level >= kTreeDepth) throw PeError("damaged resource tree: too deep");
    // A directory is a 16-byte header followed by 8-byte entries. The header counts named and
    // numbered entries separately, at offsets 12 and 14.
    uint32_t count = U16(dir + 12) + U16(dir + 14);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t e = dir + 16 + 8 * i;
      uint32_t nameField = U32(e), off = U32(e + 4);
      ResourceKey key;
      // The high bit marks a name: the rest is the offset of a 16-bit length, followed by that
      // many UTF-16 units.
      if (nameField & 0x80000000u) {
        uint32_t at = nameField & 0x7fffffffu;
        uint32_t len = U16(at);
        key.named = true;
        for (uint32_t c = 0; c < len; ++c) key.name.push_back(static_cast<char16_t>(U16(at + 2 + 2 * c)));
      } else {
        if (nameField > 0xffff) throw PeError("damaged resource tree: identifier above 65535");
        key.id = static_cast<uint16_t>(nameField);
      }
      if (level < kTreeDepth - 1 && !(off & 0x80000000u))
        throw PeError("damaged resource tree: data where a directory belongs");
      fn(key, off);
    }
  }

  const std::vector<uint8_t>& f_;
  const PeLayout& l_;
  const uint8_t* base_;
  uint32_t size_;
};

// Lays the tree out: directories, then the name texts, then the data
// entries, then the data (each blob on an 8-byte boundary).
std::vector<uint8_t> LayOutTree(const ResourceTree& tree, uint32_t sectionRva) {
  struct Leaf {
    const ResourceData* data;
    uint32_t entryAt = 0;
  };
  // The total size of the directories must be known first, because everything else is placed
  // behind them. One type with one name and one language needs three directories of 24 bytes, 72
  // in all.
  uint32_t dirBytes = 16 + 8 * static_cast<uint32_t>(tree.size());
  uint32_t leafCount = 0;
  for (const auto& [type, names] : tree) {
    dirBytes += 16 + 8 * static_cast<uint32_t>(names.size());
    for (const auto& [name, langs] : names) {
      dirBytes += 16 + 8 * static_cast<uint32_t>(langs.size());
      leafCount += static_cast<uint32_t>(langs.size());
    }
  }
  std::vector<uint8_t> out(dirBytes, 0);
  // Name texts right after the directories.
  std::map<std::u16string, uint32_t> nameAt;
  // Appends a name at its first use and afterwards returns the same offset, so equal names share
  // one text.
  auto nameOffset = [&](const std::u16string& s) {
    auto it = nameAt.find(s);
    if (it != nameAt.end()) return it->second;
    if (s.size() > 0xffff) throw PeError("resource name too long");
    uint32_t at = static_cast<uint32_t>(out.size());
    out.push_back(static_cast<uint8_t>(s.size()));
    out.push_back(static_cast<uint8_t>(s.size() >> 8));
    for (char16_t c : s) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    nameAt[s] = at;
    return at;
  };
  // Every name is stored before the data entries are placed. When nameField asks again later, it
  // finds the offset and adds nothing.
  for (const auto& [type, names] : tree) {
    if (type.named) nameOffset(type.name);
    for (const auto& [name, langs] : names)
      if (name.named) nameOffset(name.name);
  }
  while (out.size() % 4) out.push_back(0);
  uint32_t entriesAt = static_cast<uint32_t>(out.size());
  // Each data entry is 16 bytes; the last four are reserved and stay zero.
  out.resize(out.size() + 16 * leafCount, 0);

  // Fills in the counts only. The format wants named entries ahead of numbered ones, and entries
  // are written in map order, so the ordering of ResourceKey matters here.
  auto writeDir = [&](uint32_t at, const auto& keys) {
    uint16_t named = 0, ids = 0;
    for (const auto& k : keys) (k.named ? named : ids)++;
    Put16(out, at + 12, named);
    Put16(out, at + 14, ids);
  };
  auto nameField = [&](const ResourceKey& k) { return k.named ? (0x80000000u | nameOffset(k.name)) : k.id; };

  // Hands out directory space depth first and must advance by the same sizes that dirBytes added
  // up. For one type with two names of one language each, the directories start at 0, 24, 56 and
  // 80 and end at 104.
  uint32_t nextDir = 0, nextEntry = entriesAt;
  std::vector<std::pair<const ResourceData*, uint32_t>> leaves;
  uint32_t root = nextDir;
  nextDir += 16 + 8 * static_cast<uint32_t>(tree.size());
  std::vector<ResourceKey> keys;
  for (const auto& kv : tree) keys.push_back(kv.first);
  writeDir(root, keys);
  uint32_t ti = 0;
  for (const auto& [type, names] : tree) {
    uint32_t typeDir = nextDir;
    nextDir += 16 + 8 * static_cast<uint32_t>(names.size());
    Put32(out, root + 16 + 8 * ti, nameField(type));
    Put32(out, root + 16 + 8 * ti + 4, 0x80000000u | typeDir);
    ++ti;
    keys.clear();
    for (const auto& kv : names) keys.push_back(kv.first);
    writeDir(typeDir, keys);
    uint32_t ni = 0;
    for (const auto& [name, langs] : names) {
      uint32_t nameDir = nextDir;
      nextDir += 16 + 8 * static_cast<uint32_t>(langs.size());
      Put32(out, typeDir + 16 + 8 * ni, nameField(name));
      Put32(out, typeDir + 16 + 8 * ni + 4, 0x80000000u | nameDir);
      ++ni;
      // Languages are always numbers, so only the second count is set.
      Put16(out, nameDir + 14, static_cast<uint32_t>(langs.size()));
      uint32_t li = 0;
      for (const auto& [lang, data] : langs) {
        Put32(out, nameDir + 16 + 8 * li, lang);
        // Without the high bit the offset means a data entry and not a directory.
        Put32(out, nameDir + 16 + 8 * li + 4, nextEntry);
        leaves.emplace_back(&data, nextEntry);
        nextEntry += 16;
        ++li;
      }
    }
  }
  for (const auto& [data, entry] : leaves) {
    while (out.size() % 8) out.push_back(0);
    if (data->bytes.size() > 0x7fffffff) throw PeError("resource too large");
    // This field is an address in the image, unlike the other offsets in the tree, so sectionRva
    // is added: offset 0x80 in a section at 0x6000 gives 0x6080. The tree is therefore valid only
    // at the address it was laid out for.
    Put32(out, entry, sectionRva + static_cast<uint32_t>(out.size()));
    Put32(out, entry + 4, static_cast<uint32_t>(data->bytes.size()));
    Put32(out, entry + 8, data->codePage);
    out.insert(out.end(), data->bytes.begin(), data->bytes.end());
  }
  return out;
}

size_t ChecksumOffset(const PeLayout& l) { return l.optional + 64; }

}  // namespace

// Looks at the headers only; the resources may still turn out to be damaged.
bool IsPeFile(const std::vector<uint8_t>& file) {
  try {
    ParseLayout(file);
    return true;
  } catch (const PeError&) {
    return false;
  }
}

ResourceTree ReadResources(const std::vector<uint8_t>& pe) {
  PeLayout l = ParseLayout(pe);
  uint32_t rva = Get32(pe, l.DirectoryAt(kResourceDirectory));
  uint32_t size = Get32(pe, l.DirectoryAt(kResourceDirectory) + 4);
  // A file without a resource directory gives an empty tree, not an error.
  if (rva == 0 || size == 0) return {};
  return TreeReader(pe, l, rva, size).Read();
}

void WriteResources(std::vector<uint8_t>& pe, const ResourceTree& tree) {
  PeLayout l = ParseLayout(pe);

  // A signature at the end of the file would no longer match: drop it.
  size_t sec = l.DirectoryAt(kSecurityDirectory);
  // The security directory holds a file offset, not a memory address. The signature's bytes are
  // cut off only when they end the file; its entry is cleared in either case. This comes before
  // the section search below, which needs the last section to end the file.
  uint32_t certAt = Get32(pe, sec), certSize = Get32(pe, sec + 4);
  if (certAt != 0 || certSize != 0) {
    if (static_cast<uint64_t>(certAt) + certSize == pe.size()) pe.resize(certAt);
    Put32(pe, sec, 0);
    Put32(pe, sec + 4, 0);
  }

  uint32_t oldRva = Get32(pe, l.DirectoryAt(kResourceDirectory));
  // The section that holds the old tree, when it is the last one both in
  // memory and in the file: its place is reused.
  const Section* reuse = nullptr;
  uint64_t vaEnd = 0, rawEnd = 0;
  for (const Section& s : l.sections) {
    // Takes the larger of the two sizes, since either may exceed the other.
    vaEnd = std::max<uint64_t>(vaEnd, static_cast<uint64_t>(s.va) + AlignUp(std::max(s.virtualSize, s.rawSize), l.sectionAlign));
    if (s.rawSize) rawEnd = std::max<uint64_t>(rawEnd, static_cast<uint64_t>(s.rawPtr) + s.rawSize);
  }
  if (oldRva != 0) {
    for (const Section& s : l.sections) {
      // All three conditions are needed: the new tree may be larger than the old one, and growing
      // the section must not run into another section or into bytes after it.
      bool holds = oldRva >= s.va && oldRva - s.va < std::max(s.virtualSize, s.rawSize);
      bool lastInMemory = static_cast<uint64_t>(s.va) + AlignUp(std::max(s.virtualSize, s.rawSize), l.sectionAlign) == vaEnd;
      bool lastInFile = s.rawSize != 0 && static_cast<uint64_t>(s.rawPtr) + s.rawSize == rawEnd && rawEnd == pe.size();
      if (holds && lastInMemory && lastInFile) reuse = &s;
    }
  }

  size_t header;
  uint32_t va, rawPtr;
  if (reuse) {
    header = reuse->header;
    va = reuse->va;
    rawPtr = reuse->rawPtr;
    pe.resize(rawPtr);
  } else {
    // The new header goes right behind the last one. It has to fit inside the header area and
    // before the first section's data, and its bytes must be zero, as anything else there is
    // already in use.
    header = l.sectionTable + kSectionHeaderSize * l.sections.size();
    size_t firstRaw = pe.size();
    for (const Section& s : l.sections)
      if (s.rawSize) firstRaw = std::min<size_t>(firstRaw, s.rawPtr);
    if (header + kSectionHeaderSize > l.sizeOfHeaders || header + kSectionHeaderSize > firstRaw)
      throw PeError("no room in the PE headers for another section");
    for (size_t i = 0; i < kSectionHeaderSize; ++i)
      if (pe[header + i] != 0) throw PeError("no room in the PE headers for another section");
    // The new section comes after all others in memory and after everything in the file, including
    // data behind the last section.
    va = AlignUp(vaEnd, l.sectionAlign);
    rawPtr = AlignUp(pe.size(), l.fileAlign);
    Put16(pe, l.pe + kFileHeaderFromPe + 2, static_cast<uint32_t>(l.sections.size() + 1));
  }

  // Has to wait until va is chosen, because the data entries contain absolute image addresses.
  std::vector<uint8_t> data = LayOutTree(tree, va);
  uint32_t virtualSize = static_cast<uint32_t>(data.size());
  uint32_t rawSize = AlignUp(data.size(), l.fileAlign);
  // Fills the gap up to the aligned start with zeros; a reused section already begins exactly
  // there.
  pe.resize(rawPtr, 0);
  pe.insert(pe.end(), data.begin(), data.end());
  pe.resize(static_cast<size_t>(rawPtr) + rawSize, 0);

  static const char kName[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
  // The reuse pointer refers to the parsed copy in l, so it still gives the old size while the
  // header in the file is overwritten.
  uint32_t oldRawSize = reuse ? reuse->rawSize : 0;
  std::memcpy(&pe[header], kName, 8);
  Put32(pe, header + 8, virtualSize);
  Put32(pe, header + 12, va);
  Put32(pe, header + 16, rawSize);
  Put32(pe, header + 20, rawPtr);
  for (size_t i = 24; i < 36; ++i) pe[header + i] = 0;  // no relocations or line numbers
  Put32(pe, header + 36, kSectionFlags);

  Put32(pe, l.DirectoryAt(kResourceDirectory), va);
  Put32(pe, l.DirectoryAt(kResourceDirectory) + 4, virtualSize);
  // The resource section is the last in memory in both cases, so its aligned end is the size of
  // the image.
  Put32(pe, l.optional + 56, AlignUp(static_cast<uint64_t>(va) + virtualSize, l.sectionAlign));  // SizeOfImage
  uint32_t initialized = Get32(pe, l.optional + 8);
  // Swaps the old section's share for the new one: replacing 0x400 bytes by 0xa00 raises the total
  // by 0x600. For a new section oldRawSize is zero.
  Put32(pe, l.optional + 8, initialized - oldRawSize + rawSize);  // SizeOfInitializedData
  UpdatePeChecksum(pe);
}

// Adds the file up as 16-bit words, folding each carry back in: 0xffff + 3 is 0x10002, which
// becomes 3. The file length is added at the end.
uint32_t ComputePeChecksum(const std::vector<uint8_t>& pe) {
  PeLayout l = ParseLayout(pe);
  size_t skip = ChecksumOffset(l);
  uint64_t sum = 0;
  for (size_t i = 0; i < pe.size(); i += 2) {
    // The four bytes of the checksum field are left out, so the result does not depend on the
    // value stored there.
    if (i == skip || i == skip + 2) continue;
    // In a file of odd length the last byte is paired with a zero.
    uint32_t word = pe[i] | (i + 1 < pe.size() ? pe[i + 1] << 8 : 0);
    sum += word;
    sum = (sum & 0xffff) + (sum >> 16);
  }
  sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<uint32_t>(sum + pe.size());
}

void UpdatePeChecksum(std::vector<uint8_t>& pe) {
  PeLayout l = ParseLayout(pe);
  // Zero means that the file carries no checksum, and it stays that way.
  if (Get32(pe, ChecksumOffset(l)) == 0) return;
  Put32(pe, ChecksumOffset(l), ComputePeChecksum(pe));
}

}  // namespace tailasm
