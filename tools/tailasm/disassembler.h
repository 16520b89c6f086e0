// The disassembler: image bytes to the text format. Its output always
// assembles back to the same bytes: what it cannot describe (truncated
// operands, lengths pointing outside the image, operands the tables do not
// know) it writes as raw bytes, for as small a region as it can.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "profile_file.h"

namespace tailasm {

struct DumpStats {
  int rawRegions = 0;   // statements, items or tails written as .bytes
  bool wholeRaw = false;  // the structured text did not reproduce the image
};

// With a profile, each top-level statement that ran gets its executions and
// time as a comment at the end of its line (the text still assembles).
std::string Disassemble(const std::vector<uint8_t>& image, DumpStats* stats = nullptr,
                        const ProfileCounts* profile = nullptr);

}  // namespace tailasm
