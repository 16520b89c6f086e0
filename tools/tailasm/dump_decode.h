// Decoding bytes into the text format: statements, expressions and their
// operands. Used by the disassembler, which decides what to do when a piece
// cannot be described.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layout.h"

namespace tailasm {

// The bytes from here on cannot be described structurally (truncated,
// nested too deeply, operands the tables do not know inside an expression).
struct DecodeFail {};
// The statement's layout stops describing (a '?' layout or an undescribed
// tail such as an object selector's operands).
struct UnknownTail {};

// Deeper expressions are left to raw bytes; each level costs the assembler at
// most a few levels of its own nesting limit.
inline constexpr int kMaxDecodeDepth = 40;

struct Reader {
  const uint8_t* data;
  size_t pos;
  size_t end;  // reads stop here (the end of the block)
  int U8() {
    if (pos >= end) throw DecodeFail{};
    return data[pos++];
  }
  uint32_t U32() {
    if (end - pos < 4 || pos > end) throw DecodeFail{};
    uint32_t v = data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16) | (static_cast<uint32_t>(data[pos + 3]) << 24);
    pos += 4;
    return v;
  }
  int U16() {
    if (end - pos < 2 || pos > end) throw DecodeFail{};
    int v = data[pos] | (data[pos + 1] << 8);
    pos += 2;
    return v;
  }
};

struct DecodeContext {
  const std::map<uint32_t, std::string>* subNames = nullptr;  // CodeAddress -> name
  const std::set<uint32_t>* labels = nullptr;  // positions printed as labels; null: raw offsets
  std::set<uint32_t>* printedLabels = nullptr; // labels already written
  std::vector<uint32_t>* jumpTargets = nullptr;
  std::vector<uint32_t>* nestedStarts = nullptr;  // statements inside continuation blocks
};

std::string LabelName(uint32_t pos);

struct StatementText {
  std::string text;
  int opcode = -1;
  int subop = -1;
  bool raw = false;          // an opcode without a row, written as .bytes
  bool unknownTail = false;  // text is a prefix; the rest of the block follows as .bytes
};

// One statement at r.pos. Throws DecodeFail. nested: inside a continuation
// block, where an unknown tail cannot be written (throws DecodeFail instead).
StatementText DecodeStatement(Reader& r, DecodeContext& ctx, int depth, bool nested);

// The names the disassembler gives the subroutine blocks at the start of an
// image ("sub" and the block's CodeAddress), by CodeAddress.
std::map<uint32_t, std::string> SubroutineNames(const uint8_t* image, size_t size);

// The statement at pos as one line of text, for the runtime's trace and
// profile: what DecodeStatement prints, "..." after a prefix whose rest the
// tables do not describe, or the opcode byte as .bytes.
std::string StatementLine(const uint8_t* image, size_t size, uint32_t pos,
                          const std::map<uint32_t, std::string>* subNames);

// One data item at r.pos ("text ..." or "item TAG E"). Throws DecodeFail.
std::string DecodeDataItem(Reader& r, DecodeContext& ctx);

}  // namespace tailasm
