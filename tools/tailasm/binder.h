// Finished executables: the runtime's bytes, the image, and the image length
// as the last four bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace tailasm {

enum class Subsystem { Windowed = 2, Console = 3 };

// runtime + image + uint32 LE length. A PE runtime gets its optional
// header's Subsystem field set; any other file is copied unchanged.
std::vector<uint8_t> Bind(const std::vector<uint8_t>& runtime, const std::vector<uint8_t>& image, Subsystem subsystem);

// Where the PE Subsystem field is, if the bytes are a PE file.
std::optional<size_t> PeSubsystemOffset(const std::vector<uint8_t>& file);

// The image inside a finished executable (an MZ or ELF file whose last four
// bytes give a length that fits); otherwise the whole file is the image.
std::vector<uint8_t> ExtractImage(const std::vector<uint8_t>& file);

}  // namespace tailasm
