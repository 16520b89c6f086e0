// The assembler: text in the format of docs/tasm.md to image bytes.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tailasm {

// A failed assembly; what() is "file:line: message".
struct AsmError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Assembles a whole file. baseDir resolves ".resource FILE". Throws AsmError.
std::vector<uint8_t> AssembleText(const std::string& source, const std::string& fileName,
                                  const std::string& baseDir);

// What a fragment holds.
enum class Fragment { Statement, DataItem };

// Assembles one statement (or one data item) with the given subroutine names;
// labels are not available. Returns false (and leaves out unspecified) when
// the text does not assemble.
bool AssembleFragment(const std::string& text, Fragment kind, const std::map<std::string, uint32_t>& subs,
                      std::vector<uint8_t>& out);

// Nesting limit of brackets, infix operators and continuation blocks.
inline constexpr int kMaxNesting = 200;

}  // namespace tailasm
