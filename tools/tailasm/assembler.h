// The assembler: text in the format of docs/tasm.md to image bytes.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tailasm {

// A failed assembly: one "file:line:column: message" per error found (at
// most kMaxErrors); what() is them all, one a line.
struct AsmError : std::runtime_error {
  explicit AsmError(std::vector<std::string> messages);
  std::vector<std::string> messages;
};

// Errors reported by one assembly at most; the rest of the text is not read.
inline constexpr size_t kMaxErrors = 20;

// Assembles a whole file. baseDir resolves ".resource FILE". Throws AsmError.
// Warnings ("file:line:column: warning: ...") go to *warnings when given.
std::vector<uint8_t> AssembleText(const std::string& source, const std::string& fileName,
                                  const std::string& baseDir, std::vector<std::string>* warnings = nullptr);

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
