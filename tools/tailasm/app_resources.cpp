/*
 * Puts an icon and version texts into the resources of a Windows runtime held in memory.
 * ApplyAppResources reads the resource tree, lets SetIcon and SetVersionInfo replace whole
 * resource types in it, and writes it back as its last step, so a bad icon or text throws PeError
 * before that write. Version texts arrive as KEY=VALUE arguments: ParseVersionPair brings each key
 * to its listed spelling, and VersionBlock relies on that spelling when it merges the pairs and
 * serialises them as a tree of VersionNode.
 */
#include "app_resources.h"

#include <cctype>

namespace tailasm {
namespace {

constexpr uint16_t kLanguage = 0x0409;      // English (United States)
constexpr uint16_t kUnicodeCodePage = 1200;  // the string table's texts are UTF-16
constexpr uint16_t kGroupIconId = 1;         // the runtime loads its icon by this number
constexpr uint16_t kVersionId = 1;

// The version resource's string names; "Version" sets both versions.
const char* const kVersionKeys[] = {"ProductName",   "FileDescription", "CompanyName", "FileVersion",
                                    "ProductVersion", "LegalCopyright", "LegalTrademarks", "Comments",
                                    "InternalName",  "OriginalFilename", "Version"};

// Compares without regard to ASCII case, and both strings must end together, so a mere prefix does
// not match. The casts matter because tolower is undefined for negative characters.
bool SameKey(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

// The lead byte tells how many continuation bytes follow, and each adds six bits. Code points from
// 0x10000 become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives D83D DE00.
std::u16string Utf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int extra;
    if (c < 0x80) cp = c, extra = 0;
    else if ((c & 0xe0) == 0xc0) cp = c & 0x1f, extra = 1;
    else if ((c & 0xf0) == 0xe0) cp = c & 0x0f, extra = 2;
    else if ((c & 0xf8) == 0xf0) cp = c & 0x07, extra = 3;
    else throw PeError("version text is not UTF-8: '" + s + "'");
    for (int k = 1; k <= extra; ++k) {
      // The length is tested first, so a sequence cut off at the end of the text throws instead of
      // reading past it.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80)
        throw PeError("version text is not UTF-8: '" + s + "'");
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    }
    i += 1 + extra;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// Neither reader checks bounds; callers make sure that the two or four bytes exist.
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Add16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Add32(std::vector<uint8_t>& b, uint32_t v) {
  Add16(b, v & 0xffff);
  Add16(b, v >> 16);
}
// Pads relative to the start of the vector, which is right as long as the block begins at position
// 0, as it does in VersionBlock.
void Pad4(std::vector<uint8_t>& b) {
  while (b.size() % 4) b.push_back(0);
}

// One node of the version block: header, key, value, children, each child
// on a 4-byte boundary. Its length leaves out the padding after it.
struct VersionNode {
  std::u16string key;
  uint16_t type = 1;         // 1 text, 0 binary
  uint16_t valueLength = 0;  // in characters for text, in bytes for binary
  std::vector<uint8_t> value;
  std::vector<VersionNode> children;

  void Write(std::vector<uint8_t>& out) const {
    // Padding comes before the start is noted, so it counts in the parent's length and not in this
    // node's.
    Pad4(out);
    size_t start = out.size();
    // Holds the place of the length, which is known only after the children are written.
    Add16(out, 0);
    Add16(out, valueLength);
    Add16(out, type);
    for (char16_t c : key) Add16(out, c);
    Add16(out, 0);
    if (!value.empty()) {
      // For the key Translation, the 6-byte header and 24 bytes of key with its zero make 30, so
      // two bytes of padding precede the 4-byte value and the length is 36.
      Pad4(out);
      out.insert(out.end(), value.begin(), value.end());
    }
    for (const VersionNode& c : children) c.Write(out);
    size_t length = out.size() - start;
    if (length > 0xffff) throw PeError("version resource too large");
    out[start] = static_cast<uint8_t>(length);
    out[start + 1] = static_cast<uint8_t>(length >> 8);
  }
};

// "1.2.3.4" (one to four numbers up to 65535) as the two halves of a fixed
// version; anything else gives zeros.
void NumericVersion(const std::string& s, uint32_t& ms, uint32_t& ls) {
  uint32_t part[4] = {0, 0, 0, 0};
  int n = 0;
  size_t i = 0;
  while (n < 4 && i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    uint32_t v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 10 + static_cast<uint32_t>(s[i] - '0');
      // Tested after each digit, so a long run of digits is refused before the value can overflow.
      if (v > 0xffff) {
        ms = ls = 0;
        return;
      }
      ++i;
    }
    part[n++] = v;
    if (i < s.size() && s[i] == '.') ++i;
    else break;
  }
  if (n == 0) {
    ms = ls = 0;
    return;
  }
  ms = (part[0] << 16) | part[1];
  ls = (part[2] << 16) | part[3];
}

}  // namespace

std::string VersionKeyList() {
  std::string s;
  for (const char* k : kVersionKeys) s += (s.empty() ? "" : ", ") + std::string(k);
  return s;
}

std::pair<std::string, std::string> ParseVersionPair(const std::string& arg) {
  // Splits at the first equals sign, so a value may contain more of them or be empty.
  size_t eq = arg.find('=');
  if (eq == std::string::npos) throw PeError("--version-info needs KEY=VALUE, not '" + arg + "'");
  std::string key = arg.substr(0, eq);
  for (const char* k : kVersionKeys)
    if (SameKey(key, k)) return {k, arg.substr(eq + 1)};
  throw PeError("unknown version key '" + key + "' (known: " + VersionKeyList() + ")");
}

std::vector<uint8_t> VersionBlock(const std::vector<std::pair<std::string, std::string>>& given) {
  // "Version" fills the two versions not given by name; a later pair of the
  // same key replaces an earlier one.
  std::vector<std::pair<std::string, std::string>> pairs;
  // With replace false an existing value wins and the new one is dropped.
  auto set = [&](const std::string& k, const std::string& v, bool replace) {
    for (auto& p : pairs)
      if (p.first == k) {
        if (replace) p.second = v;
        return;
      }
    pairs.emplace_back(k, v);
  };
  // The named versions are taken first, so the order of arguments does not matter: Version=1.0
  // with FileVersion=2.0 gives file version 2.0 and product version 1.0 either way round.
  for (const auto& [k, v] : given)
    if (k != "Version") set(k, v, true);
  for (const auto& [k, v] : given)
    if (k == "Version") {
      set("FileVersion", v, false);
      set("ProductVersion", v, false);
    }

  uint32_t fileMs = 0, fileLs = 0, prodMs = 0, prodLs = 0;
  for (const auto& [k, v] : pairs) {
    if (k == "FileVersion") NumericVersion(v, fileMs, fileLs);
    if (k == "ProductVersion") NumericVersion(v, prodMs, prodLs);
  }

  VersionNode root;
  root.key = u"VS_VERSION_INFO";
  root.type = 0;
  // The fixed part is the 13 values of 32 bits listed below, 52 bytes.
  root.valueLength = 52;
  for (uint32_t v : {0xfeef04bdu, 0x00010000u, fileMs, fileLs, prodMs, prodLs, 0x3fu, 0u,
                     0x00040004u /* NT, 32-bit Windows */, 1u /* application */, 0u, 0u, 0u})
    Add32(root.value, v);

  VersionNode table;
  // The language 0409 and the code page 1200, 04B0 in hex, written as text. It has to agree with
  // kLanguage and kUnicodeCodePage, which the Translation value below carries.
  table.key = u"040904B0";
  for (const auto& [k, v] : pairs) {
    VersionNode s;
    s.key = Utf16(k);
    std::u16string text = Utf16(v);
    for (char16_t c : text) Add16(s.value, c);
    Add16(s.value, 0);
    // Counts characters including the closing zero: 1.0 has length 4, although it takes 8 bytes.
    s.valueLength = static_cast<uint16_t>(text.size() + 1);
    table.children.push_back(std::move(s));
  }
  VersionNode strings;
  strings.key = u"StringFileInfo";
  strings.children.push_back(std::move(table));

  VersionNode translation;
  translation.key = u"Translation";
  translation.type = 0;
  translation.valueLength = 4;
  Add16(translation.value, kLanguage);
  Add16(translation.value, kUnicodeCodePage);
  VersionNode vars;
  vars.key = u"VarFileInfo";
  vars.children.push_back(std::move(translation));

  root.children.push_back(std::move(strings));
  root.children.push_back(std::move(vars));
  std::vector<uint8_t> out;
  root.Write(out);
  return out;
}

void SetIcon(ResourceTree& tree, const std::vector<uint8_t>& ico) {
  if (ico.size() < 6 || U16At(ico, 0) != 0 || U16At(ico, 2) != 1) throw PeError("not an icon file (.ico)");
  uint16_t count = U16At(ico, 4);
  if (count == 0) throw PeError("the icon file holds no image");
  // From here on each 16-byte directory entry can be read without a further check.
  if (ico.size() < 6 + 16 * static_cast<size_t>(count)) throw PeError("the icon file's directory ends early");
  std::vector<uint8_t> group;
  Add16(group, 0);
  Add16(group, 1);
  Add16(group, count);
  std::map<ResourceKey, std::map<uint16_t, ResourceData>> images;
  for (uint16_t i = 0; i < count; ++i) {
    size_t e = 6 + 16 * static_cast<size_t>(i);
    uint32_t size = U32At(ico, e + 8), offset = U32At(ico, e + 12);
    // Subtracting from the file size avoids the overflow that adding offset and size in 32 bits
    // could cause.
    if (size == 0 || offset > ico.size() || ico.size() - offset < size)
      throw PeError("icon image " + std::to_string(i + 1) + " lies outside the icon file");
    // A group entry is the first 12 bytes of the file's entry with the 4-byte file offset replaced
    // by a 2-byte image number. Numbers run from 1 and are the keys the images are stored under.
    group.insert(group.end(), ico.begin() + static_cast<std::ptrdiff_t>(e),
                 ico.begin() + static_cast<std::ptrdiff_t>(e + 12));  // size, colours, planes, bits, bytes
    Add16(group, static_cast<uint32_t>(i + 1));
    ResourceData d;
    d.bytes.assign(ico.begin() + offset, ico.begin() + offset + size);
    images[ResourceKey::Id(static_cast<uint16_t>(i + 1))][kLanguage] = std::move(d);
  }
  // Both types are dropped whole, so no image or group of the former icon remains beside the new
  // ones. This comes after all checks, so a bad file leaves the tree as it was.
  tree.erase(ResourceKey::Id(kResourceIcon));
  tree.erase(ResourceKey::Id(kResourceGroupIcon));
  tree[ResourceKey::Id(kResourceIcon)] = std::move(images);
  ResourceData g;
  g.bytes = std::move(group);
  tree[ResourceKey::Id(kResourceGroupIcon)][ResourceKey::Id(kGroupIconId)][kLanguage] = std::move(g);
}

void SetVersionInfo(ResourceTree& tree, const std::vector<std::pair<std::string, std::string>>& pairs) {
  ResourceData d;
  // Built before the old version is erased, so an exception leaves the tree unchanged.
  d.bytes = VersionBlock(pairs);
  tree.erase(ResourceKey::Id(kResourceVersion));
  tree[ResourceKey::Id(kResourceVersion)][ResourceKey::Id(kVersionId)][kLanguage] = std::move(d);
}

void ApplyAppResources(std::vector<uint8_t>& runtime, const AppResources& res) {
  // With nothing to set, the runtime is left untouched and need not be a PE file.
  if (res.Empty()) return;
  if (!IsPeFile(runtime)) throw PeError("an icon or version resource needs a Windows runtime (PE file)");
  ResourceTree tree = ReadResources(runtime);
  if (!res.icoFile.empty()) SetIcon(tree, res.icoFile);
  if (!res.versionInfo.empty()) SetVersionInfo(tree, res.versionInfo);
  WriteResources(runtime, tree);
}

}  // namespace tailasm
