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

// An error in a source text, with the line and the column (1-based; 0 when
// not known) it was found at.
struct SourceError : std::runtime_error {
  int line;
  int column;
  SourceError(int line, const std::string& message) : std::runtime_error(message), line(line), column(0) {}
  SourceError(int line, int column, const std::string& message)
      : std::runtime_error(message), line(line), column(column) {}
};

struct LexedSource {
  std::vector<Token> tokens;      // always ends with one End token
  std::vector<std::string> lines; // the source lines, for directives that read raw text
  // Faults of the text itself (an unterminated string, a bad escape): the
  // rest of such a line is left out of the tokens.
  std::vector<SourceError> errors;
  // The line of a bracket that is never closed (0: none): everything after
  // it is one broken statement.
  int unclosedLine = 0;
};

LexedSource Lex(const std::string& source);

}  // namespace tailasm
