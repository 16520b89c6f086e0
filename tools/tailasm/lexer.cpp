#include "lexer.h"

#include <cctype>

namespace tailasm {
namespace {

// The cast matters: isalpha is undefined for negative char values. A dot counts as a letter, so a
// dotted name is one token.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

LexedSource Lex(const std::string& src) {
  LexedSource out;
  // Split into lines first (for raw directive text and columns).
  {
    size_t start = 0;
    for (size_t i = 0; i <= src.size(); ++i) {
      if (i == src.size() || src[i] == '\n') {
        std::string line = src.substr(start, i - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.lines.push_back(std::move(line));
        start = i + 1;
      }
    }
  }
  int depth = 0;
  int openLine = 0;
  size_t openColumn = 0;
  for (size_t ln = 0; ln < out.lines.size(); ++ln) {
    const std::string& s = out.lines[ln];
    int line = static_cast<int>(ln) + 1;
    size_t i = 0;
    bool space = true;
    auto push = [&](Tok kind, std::string text, size_t col) {
      out.tokens.push_back(Token{kind, std::move(text), line, col, space});
      space = false;
    };
    while (i < s.size()) {
      char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i;
        space = true;
        continue;
      }
      if (c == ';') break;
      size_t col = i;
      if (c == '"') {
        std::string text;
        std::string bad;
        ++i;
        bool closed = false;
        while (i < s.size()) {
          char d = s[i++];
          if (d == '"') {
            closed = true;
            break;
          }
          if (d != '\\') {
            text.push_back(d);
            continue;
          }
          if (i >= s.size()) break;
          char e = s[i++];
          switch (e) {
            case '"': text.push_back('"'); break;
            case '\\': text.push_back('\\'); break;
            case 'n': text.push_back('\n'); break;
            case 'r': text.push_back('\r'); break;
            case 't': text.push_back('\t'); break;
            case 'x': {
              int h1 = i < s.size() ? HexValue(s[i]) : -1;
              int h2 = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
              if (h1 < 0 || h2 < 0) {
                bad = "\\x needs two hex digits";
                break;
              }
              text.push_back(static_cast<char>(h1 * 16 + h2));
              i += 2;
              break;
            }
            default:
              bad = std::string("unknown escape '\\") + e + "' in a string";
              break;
          }
          if (!bad.empty()) break;
        }
        if (bad.empty() && !closed) bad = "unterminated string";
        if (!bad.empty()) {
          out.errors.emplace_back(line, static_cast<int>(col) + 1, bad);
          break;  // the rest of the line
        }
        push(Tok::String, std::move(text), col);
        continue;
      }
      if (IsDigit(c)) {
        size_t start = i;
        bool hex = c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X');
        while (i < s.size()) {
          char d = s[i];
          if (IsIdentChar(d)) {
            ++i;
          } else if ((d == '+' || d == '-') && !hex && (s[i - 1] == 'e' || s[i - 1] == 'E') && i + 1 < s.size() &&
                     IsDigit(s[i + 1])) {
            ++i;
          } else {
            break;
          }
        }
        push(Tok::Number, s.substr(start, i - start), col);
        continue;
      }
      if (IsIdentStart(c)) {
        size_t start = i;
        while (i < s.size() && IsIdentChar(s[i])) ++i;
        push(Tok::Ident, s.substr(start, i - start), col);
        continue;
      }
      if (c == '#') {
        size_t start = ++i;
        while (i < s.size() && HexValue(s[i]) >= 0) ++i;
        if (i == start) {
          out.errors.emplace_back(line, static_cast<int>(col) + 1, "'#' must be followed by hex digits");
          break;
        }
        push(Tok::Hash, s.substr(start, i - start), col);
        continue;
      }
      if (i + 1 < s.size()) {
        std::string two = s.substr(i, 2);
        if (two == "<>" || two == "<=" || two == ">=") {
          push(Tok::Punct, two, col);
          i += 2;
          continue;
        }
      }
      // Characters without a meaning of their own become one-character
      // tokens too; the parser reports them where they are not expected.
      if (c == '(' || c == '[' || c == '{') {
        if (depth++ == 0) {
          openLine = line;
          openColumn = col;
        }
      } else if (c == ')' || c == ']' || c == '}') {
        if (depth > 0) --depth;
      }
      push(Tok::Punct, std::string(1, c), col);
      ++i;
    }
    if (depth == 0) out.tokens.push_back(Token{Tok::Newline, "", line, s.size(), true});
  }
  if (depth > 0) {
    // The statement runs to the end of the file; it ends there.
    out.errors.emplace_back(openLine, static_cast<int>(openColumn) + 1, "bracket opened here is never closed");
    out.unclosedLine = openLine;
    out.tokens.push_back(Token{Tok::Newline, "", static_cast<int>(out.lines.size()), 0, true});
  }
  out.tokens.push_back(Token{Tok::End, "", static_cast<int>(out.lines.size()), 0, true});
  return out;
}

}  // namespace tailasm
