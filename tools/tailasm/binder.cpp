/*
 * Appends an image to a runtime and finds it again. Bind copies the runtime, patches the subsystem
 * where PeSubsystemOffset accepts the headers, then adds image and length. ExtractImage works back
 * from the end, using that length to find where the image starts.
 */
#include "binder.h"

#include "image.h"

#include <cstring>

#include "runtime/signed_tail.h"

namespace tailasm {
namespace {

constexpr size_t kLfanewOffset = 0x3c;
// The 4-byte signature plus the 20-byte COFF header.
constexpr size_t kOptionalHeaderFromPe = 24;
constexpr size_t kSubsystemFromOptionalHeader = 68;

}  // namespace

std::optional<size_t> PeSubsystemOffset(const std::vector<uint8_t>& file) {
  if (file.size() < kLfanewOffset + 4 || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
  size_t pe = ReadU32(file, kLfanewOffset);
  // Testing pe first keeps the subtraction from wrapping; the final 2 is the size of the field.
  if (pe > file.size() || file.size() - pe < kOptionalHeaderFromPe + kSubsystemFromOptionalHeader + 2)
    return std::nullopt;
  if (file[pe] != 'P' || file[pe + 1] != 'E' || file[pe + 2] != 0 || file[pe + 3] != 0) return std::nullopt;
  return pe + kOptionalHeaderFromPe + kSubsystemFromOptionalHeader;
}

std::vector<uint8_t> Bind(const std::vector<uint8_t>& runtime, const std::vector<uint8_t>& image, Subsystem subsystem) {
  std::vector<uint8_t> out = runtime;
  if (auto at = PeSubsystemOffset(out)) {
    out[*at] = static_cast<uint8_t>(subsystem);
    out[*at + 1] = 0;
  }
  out.insert(out.end(), image.begin(), image.end());
  uint32_t n = static_cast<uint32_t>(image.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
  return out;
}

std::vector<uint8_t> ExtractImage(const std::vector<uint8_t>& file) {
  if (file.size() >= 8) {
    bool executable = (file[0] == 'M' && file[1] == 'Z') ||
                      (file[0] == 0x7f && file[1] == 'E' && file[2] == 'L' && file[3] == 'F');
    // A signed executable: the image ends before the certificate table.
    const size_t tail = static_cast<size_t>(
        tailrun::AppendedDataEnd(file.size(), [&file](uint64_t at, void* to, size_t n) {
          if (at > file.size() || file.size() - at < n) return false;
          std::memcpy(to, file.data() + at, n);
          return true;
        }));
    uint32_t n = tail >= 4 ? ReadU32(file, tail - 4) : 0;
    // n is 0 when tail is below 4, so tail - 4 is never evaluated there.
    if (executable && n > 0 && n <= tail - 4) {
      // With tail 1000 and n 96, the image is bytes 900 to 995.
      auto end = file.begin() + static_cast<std::ptrdiff_t>(tail) - 4;
      return std::vector<uint8_t>(end - static_cast<std::ptrdiff_t>(n), end);
    }
  }
  return file;
}

}  // namespace tailasm
