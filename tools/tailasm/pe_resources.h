// The resource section of a PE executable: reading its tree, and writing a
// new tree as the file's last section (the resource data directory, the
// image size and the header checksum follow it).
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tailasm {

struct PeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A resource type or name: a number, or a text.
struct ResourceKey {
  bool named = false;
  uint16_t id = 0;
  std::u16string name;

  static ResourceKey Id(uint16_t id) { return ResourceKey{false, id, {}}; }
  // Named entries come first, ordered by their UTF-16 code units; then
  // numbers in ascending order (the order the directory's search needs).
  bool operator<(const ResourceKey& o) const {
    if (named != o.named) return named;
    return named ? name < o.name : id < o.id;
  }
  bool operator==(const ResourceKey& o) const { return named == o.named && id == o.id && name == o.name; }
};

struct ResourceData {
  std::vector<uint8_t> bytes;
  uint32_t codePage = 0;
  bool operator==(const ResourceData&) const = default;
};

// type -> name -> language -> data
using ResourceTree = std::map<ResourceKey, std::map<ResourceKey, std::map<uint16_t, ResourceData>>>;

inline constexpr uint16_t kResourceIcon = 3;
inline constexpr uint16_t kResourceGroupIcon = 14;
inline constexpr uint16_t kResourceVersion = 16;
inline constexpr uint16_t kResourceManifest = 24;

// Whether the bytes are a PE file whose headers this unit can read.
bool IsPeFile(const std::vector<uint8_t>& file);

// The resource tree of a PE file (empty when it has none). Throws PeError
// on damaged headers or a damaged tree.
ResourceTree ReadResources(const std::vector<uint8_t>& pe);

// Replaces the file's resources by the tree: the old resource section is
// rewritten in place when it is the last section, otherwise a new section
// is added after the last one. A certificate table at the end of the file
// is dropped (the signature would no longer match). Throws PeError.
void WriteResources(std::vector<uint8_t>& pe, const ResourceTree& tree);

// Recomputes the optional header's checksum over the whole file when the
// field is set (a zero checksum stays zero).
void UpdatePeChecksum(std::vector<uint8_t>& pe);

// The checksum the loader and the signing tools compute.
uint32_t ComputePeChecksum(const std::vector<uint8_t>& pe);

}  // namespace tailasm
