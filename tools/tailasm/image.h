// The block structure of a program image: subroutine blocks, resource
// blocks, one data block, then the main block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tailasm {

inline constexpr int kSubroutineBlock = 10;  // length counts its own 4 bytes
inline constexpr int kResourceBlock = 18;    // length does not
inline constexpr int kDataBlock = 30;        // length counts its own 4 bytes
inline constexpr int kDataTextTag = 2;       // data item: uint16 length, text

inline uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace tailasm
