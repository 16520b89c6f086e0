/*
 * Finds the program image at the end of a file, loads it and records where its blocks lie.
 * LoadProgramImage reads the bytes, assigns them to rt.code and has IndexProgramImage walk them
 * from block to block by their length fields. Subroutine blocks come first, then resource blocks,
 * the data block and the main code. A file without an image gives false, while read failures and
 * lengths that do not fit are raised as errors.
 */
#include "runtime/image_loader.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "runtime/errors.h"
#include "runtime/signed_tail.h"
#include "runtime/state.h"

namespace tailrun {

namespace {
// Closes the file on every way out, including when a raiser throws.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The damaged-image error, its message formatted into a fixed buffer: one
// text is made, after the formatting, so that nothing fails half-way.
[[noreturn, gnu::format(printf, 1, 2)]] void RaiseDamagedImage(const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 127 characters.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  RaiseDamaged(text);
}

// The I/O error of reading the program file, its text made here: the
// reader's checks only call this.
[[noreturn]] void RaiseFileError(int32_t code, const char* what, const char* path = "") {
  std::string text = what;
  text += path;
  RaiseInOut(code, text);
}

void SkipBytes(CodeStream& cs, int64_t n, const char* block, uint32_t at) {
  // The signed 64-bit length lets a block length below 4, negative once the caller has subtracted
  // 4, be caught here instead of wrapping to a huge skip.
  if (n < 0 || n > static_cast<int64_t>(cs.size - cs.pos))
    RaiseDamagedImage("%s block at position %u has a length that runs outside the image", block, at);
  cs.pos += static_cast<uint32_t>(n);
}
}  // namespace

bool ReadImageFromFile(const std::string& path, std::vector<uint8_t>& image) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) RaiseFileError(2, "cannot open the program file ", path.c_str());
  long fileSize = std::fseek(f.get(), 0, SEEK_END) == 0 ? std::ftell(f.get()) : -1;
  if (fileSize < 0) RaiseFileError(25, "cannot seek in the program file");
  // A signed executable ends with its certificate table: the image ends
  // before it.
  std::FILE* file = f.get();
  long size = static_cast<long>(AppendedDataEnd(static_cast<uint64_t>(fileSize), [file](uint64_t at, void* to, size_t n) {
    return std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 && std::fread(to, 1, n, file) == n;
  }));
  if (size < 4) return false;
  uint8_t tail[4];
  if (std::fseek(f.get(), size - 4, SEEK_SET) != 0 || std::fread(tail, 1, 4, f.get()) != 4)
    RaiseFileError(30, "cannot read the program file");
  // Little-endian: bytes 10 27 00 00 (hex) give 10000. The last byte is widened first so that its
  // shift cannot reach a sign bit.
  uint32_t length = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<uint32_t>(tail[3]) << 24;
  if (length == 0) return false;
  if (static_cast<uint64_t>(length) > static_cast<uint64_t>(size) - 4)
    RaiseDamagedImage("image length %u exceeds the file (%ld bytes)", length, size);
  image.resize(length);
  // With a size of 1000 and a length of 200 the image starts at offset 796.
  if (std::fseek(f.get(), size - 4 - static_cast<long>(length), SEEK_SET) != 0 ||
      std::fread(image.data(), 1, length, f.get()) != length)
    RaiseFileError(30, "cannot read the program image");
  return true;
}

void IndexProgramImage() {
  CodeStream& cs = rt.code;
  cs.pos = 0;
  uint8_t kind = cs.U8();
  while (kind == 10) {
    uint32_t at = cs.pos;
    uint32_t n = cs.U32();
    // A subroutine's length counts its own four bytes, already consumed by U32: a length of 20
    // leaves 16 to skip.
    SkipBytes(cs, static_cast<int64_t>(n) - 4, "subroutine", at);
    kind = cs.U8();
  }
  rt.resourceCount = 0;
  while (kind == 18) {
    if (rt.resourceCount >= kResourceTableSize)
      RaiseDamaged("image holds more than 201 resource blocks");
    uint32_t at = cs.pos;
    // The table keeps the position of the length field, just after the kind byte.
    rt.resourceTable[rt.resourceCount++] = at;
    uint32_t n = cs.U32();
    // Unlike the other blocks, a resource's length excludes its own field, so nothing is
    // subtracted.
    SkipBytes(cs, n, "resource", at);
    kind = cs.U8();
  }
  // The data block's kind byte is read but not tested.
  uint32_t at = cs.pos;
  uint32_t n = cs.U32();
  rt.dataStart = rt.dataPointer = cs.pos;
  SkipBytes(cs, static_cast<int64_t>(n) - 4, "data", at);
  // May equal the image size when nothing follows the data block; the next read then raises the
  // error.
  rt.mainStart = cs.pos;
}

bool LoadProgramImage(const std::string& path) {
  std::vector<uint8_t> image;
  // Without an image, rt.code keeps what it held before.
  if (!ReadImageFromFile(path, image)) return false;
  rt.code.Assign(std::move(image));
  IndexProgramImage();
  return true;
}

}  // namespace tailrun
