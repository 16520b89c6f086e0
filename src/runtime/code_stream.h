// The program image in memory and its position (the program counter). All
// reads of the image go through these accessors: a read past the end raises
// the damaged-image error and never touches memory outside the image.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tailrun {

[[noreturn]] void RaiseReadPastEnd(uint32_t position, uint32_t width);

struct CodeStream {
  std::vector<uint8_t> bytes;
  const uint8_t* data = nullptr;  // bytes.data(), kept beside it for the hot path
  uint32_t size = 0;
  uint32_t pos = 0;
  // Counts the images assigned, so that what was decoded from one image is
  // never used for another.
  uint32_t generation = 0;

  void Assign(std::vector<uint8_t> image) {
    ++generation;
    bytes = std::move(image);
    data = bytes.data();
    size = static_cast<uint32_t>(bytes.size());
    pos = 0;
  }
  void Clear() { Assign({}); }

  // True when fewer than n bytes remain.
  bool Short(uint32_t n) const { return size - pos < n || pos > size; }

  // The next n bytes of a fixed-size operand group, consumed at once with
  // one check; null (nothing consumed) when fewer remain, so that the
  // caller's byte-by-byte reads raise the error at the exact operand.
  const uint8_t* Take(uint32_t n) {
    if (Short(n)) return nullptr;
    const uint8_t* p = data + pos;
    pos += n;
    return p;
  }

  uint8_t U8() {
    if (pos >= size) RaiseReadPastEnd(pos, 1);
    return data[pos++];
  }
  int16_t I16() {
    if (Short(2)) RaiseReadPastEnd(pos, 2);
    int16_t v;
    std::memcpy(&v, data + pos, 2);
    pos += 2;
    return v;
  }
  uint16_t U16() { return static_cast<uint16_t>(I16()); }
  int32_t I32() {
    if (Short(4)) RaiseReadPastEnd(pos, 4);
    int32_t v;
    std::memcpy(&v, data + pos, 4);
    pos += 4;
    return v;
  }
  uint32_t U32() { return static_cast<uint32_t>(I32()); }
  float F32() {
    if (Short(4)) RaiseReadPastEnd(pos, 4);
    float v;
    std::memcpy(&v, data + pos, 4);
    pos += 4;
    return v;
  }
  double F64() {
    if (Short(8)) RaiseReadPastEnd(pos, 8);
    double v;
    std::memcpy(&v, data + pos, 8);
    pos += 8;
    return v;
  }
  // n raw bytes as a text.
  void Text(uint32_t n, std::string& out) {
    if (Short(n)) RaiseReadPastEnd(pos, n);
    out.assign(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
  }
  // Moves the position by a relative offset (jumps). A target outside the
  // image is a damaged image.
  void Jump(int32_t offset) {
    int64_t target = static_cast<int64_t>(pos) + offset;
    if (target < 0 || target > static_cast<int64_t>(size)) RaiseBadJump(target);
    pos = static_cast<uint32_t>(target);
  }
  // Sets an absolute position (calls, returns).
  void Seek(int64_t target) {
    if (target < 0 || target > static_cast<int64_t>(size)) RaiseBadJump(target);
    pos = static_cast<uint32_t>(target);
  }
  [[noreturn]] static void RaiseBadJump(int64_t target);
};

}  // namespace tailrun
