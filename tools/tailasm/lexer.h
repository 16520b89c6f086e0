// Tokens of the assembler's text format. Newlines end statements, except
// inside brackets ( [ { where they are ordinary white space.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tailasm {

enum class Tok { Ident, Number, String, Hash, Punct, Newline, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;   // Ident, Number, Punct: as written; String: the bytes; Hash: the hex digits
  int line = 0;
  size_t column = 0;  // byte offset in the line
  bool spaceBefore = true;
};

// An error in a source text, with the line it was found on.
struct SourceError : std::runtime_error {
  int line;
  SourceError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
};

struct LexedSource {
  std::vector<Token> tokens;      // always ends with one End token
  std::vector<std::string> lines; // the source lines, for directives that read raw text
};

// Throws SourceError.
LexedSource Lex(const std::string& source);

}  // namespace tailasm
