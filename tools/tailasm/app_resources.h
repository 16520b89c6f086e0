// The application's own resources set at bind time: its icon (from an .ico
// file) and its version resource (from KEY=VALUE pairs).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pe_resources.h"

namespace tailasm {

struct AppResources {
  std::vector<uint8_t> icoFile;  // empty: the runtime's icon stays
  std::vector<std::pair<std::string, std::string>> versionInfo;  // canonical key, UTF-8 value
  bool Empty() const { return icoFile.empty() && versionInfo.empty(); }
};

// "KEY=VALUE" to a canonical version key and its value; throws PeError for
// a key that is not one of the version resource's names.
std::pair<std::string, std::string> ParseVersionPair(const std::string& arg);

// The version resource's keys, as accepted on the command line.
std::string VersionKeyList();

// The group icon and its images from an .ico file (group id 1, images
// numbered from 1), replacing every icon of the tree. Throws PeError.
void SetIcon(ResourceTree& tree, const std::vector<uint8_t>& ico);

// A version resource (id 1) from the pairs, replacing the tree's.
void SetVersionInfo(ResourceTree& tree, const std::vector<std::pair<std::string, std::string>>& pairs);

// The runtime's resources rewritten with the given ones. A file that is not
// PE is an error when there is something to set.
void ApplyAppResources(std::vector<uint8_t>& runtime, const AppResources& res);

// The bytes of a VS_VERSIONINFO block (exposed for tests).
std::vector<uint8_t> VersionBlock(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace tailasm
