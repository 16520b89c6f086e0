/*
 * Compiles a mask string into a row of cells, one per displayed character, and uses that row to
 * check input and to convert between the program's text and the edited text. The constructor fixes
 * the cells, the blank character and the save-literals flag, and the other methods only read them.
 * Edited text is built from the empty template, so string index and cell index always match.
 * Single characters go through Accept, while NextInput and PreviousInput step over literals.
 */
#include "toolkit/edit_mask.h"

#include <cctype>

namespace tailrun {

EditMask::EditMask(const std::string& mask) {
  // The fields are split at the last two semicolons that follow the mask.
  std::string body = mask;
  std::vector<std::string> fields;
  // Peels fields off the end, so "00/00;0;*" first yields "*", then "0", and leaves "00/00" as the
  // mask. An escaped semicolon stops the search and stays in the mask.
  for (int i = 0; i < 2; ++i) {
    size_t semi = body.rfind(';');
    if (semi == std::string::npos || (semi > 0 && body[semi - 1] == '\\')) break;
    fields.insert(fields.begin(), body.substr(semi + 1));
    body.erase(semi);
  }
  if (fields.size() == 2) {
    saveLiterals_ = fields[0] != "0";
    if (!fields[1].empty()) blank_ = fields[1][0];
  } else if (fields.size() == 1) {
    // One field: a blank character when it is one character other than 0/1.
    if (fields[0] == "0" || fields[0] == "1") saveLiterals_ = fields[0] != "0";
    else if (!fields[0].empty()) blank_ = fields[0][0];
  }
  Case conversion = Case::None;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // Captures conversion by reference, so a cell gets the case in force when it is added.
    auto input = [&](Kind k, bool required) { cells_.push_back(Cell{k, required, conversion, 0}); };
    switch (c) {
      case '0': input(Kind::Digit, true); break;
      case '9': input(Kind::Digit, false); break;
      case '#': input(Kind::DigitSign, false); break;
      case 'L': input(Kind::Letter, true); break;
      case 'l': input(Kind::Letter, false); break;
      case 'A': input(Kind::AlphaNum, true); break;
      case 'a': input(Kind::AlphaNum, false); break;
      case 'C': input(Kind::Any, true); break;
      case 'c': input(Kind::Any, false); break;
      case '!': break;
      case '>': conversion = Case::Upper; break;
      case '<':
        // Both characters must be consumed here, or the '>' would be read next as a switch to
        // upper case.
        if (i + 1 < body.size() && body[i + 1] == '>') {
          conversion = Case::None;
          ++i;
        } else {
          conversion = Case::Lower;
        }
        break;
      case '\\':
        if (i + 1 < body.size()) cells_.push_back(Cell{Kind::Literal, false, Case::None, body[++i]});
        break;
      case '_': cells_.push_back(Cell{Kind::Literal, false, Case::None, ' '}); break;
      default: cells_.push_back(Cell{Kind::Literal, false, Case::None, c}); break;
    }
  }
}

char EditMask::Accept(size_t pos, char c) const {
  if (pos >= cells_.size()) return 0;
  const Cell& cell = cells_[pos];
  // The cctype functions are undefined for negative values, which a plain char above 127 can have.
  const unsigned char u = static_cast<unsigned char>(c);
  bool ok = false;
  switch (cell.kind) {
    case Kind::Literal: return 0;
    case Kind::Digit: ok = std::isdigit(u) != 0; break;
    case Kind::DigitSign: ok = std::isdigit(u) || c == '+' || c == '-'; break;
    case Kind::Letter: ok = std::isalpha(u) != 0; break;
    case Kind::AlphaNum: ok = std::isalnum(u) != 0; break;
    case Kind::Any: ok = u >= 32; break;
  }
  if (!ok) return 0;
  if (cell.conversion == Case::Upper) return static_cast<char>(std::toupper(u));
  if (cell.conversion == Case::Lower) return static_cast<char>(std::tolower(u));
  return c;
}

std::string EditMask::EmptyEditText() const {
  std::string s;
  for (const Cell& cell : cells_) s += cell.kind == Kind::Literal ? cell.literal : blank_;
  return s;
}

std::string EditMask::FormatEditText(const std::string& text) const {
  std::string s = EmptyEditText();
  for (size_t i = 0; i < cells_.size() && i < text.size(); ++i) {
    if (cells_[i].kind == Kind::Literal) continue;
    if (char c = Accept(i, text[i])) s[i] = c;
  }
  return s;
}

std::string EditMask::EditTextFromText(const std::string& text) const {
  // Text index equals cell index here, so whatever stands at a literal position is skipped:
  // "12-34" under "00/00" gives "12/34".
  if (saveLiterals_) {
    std::string s = EmptyEditText();
    for (size_t i = 0; i < cells_.size() && i < text.size(); ++i) {
      if (cells_[i].kind == Kind::Literal) continue;
      if (char c = Accept(i, text[i])) s[i] = c;
    }
    return s;
  }
  std::string s = EmptyEditText();
  size_t pos = NextInput(0);
  for (char c : text) {
    if (pos >= cells_.size()) break;
    // A rejected character still uses up its position. With "00/00;0", "1x34" becomes "1_/34".
    if (char a = Accept(pos, c)) s[pos] = a;
    pos = NextInput(pos + 1);
  }
  return s;
}

std::string EditMask::TextFromEditText(const std::string& editText) const {
  std::string s;
  for (size_t i = 0; i < cells_.size(); ++i) {
    char c = i < editText.size() ? editText[i] : blank_;
    if (cells_[i].kind == Kind::Literal) {
      if (saveLiterals_) s += cells_[i].literal;
      continue;
    }
    // Inner gaps become spaces so later characters keep their place: "1_/34" gives "1 34" without
    // literals.
    s += c == blank_ ? ' ' : c;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A pos already on an input cell is returned unchanged.
size_t EditMask::NextInput(size_t pos) const {
  while (pos < cells_.size() && cells_[pos].kind == Kind::Literal) ++pos;
  return pos < cells_.size() ? pos : cells_.size();
}

size_t EditMask::PreviousInput(size_t pos) const {
  // A position past the mask (a caret after a longer text) looks back from
  // the mask's end.
  if (pos > cells_.size()) pos = cells_.size();
  // Decrementing before the test excludes pos itself and keeps the unsigned index from wrapping at
  // 0. In "00/00", 3 leads to 1.
  while (pos > 0) {
    --pos;
    if (cells_[pos].kind != Kind::Literal) return pos;
  }
  return std::string::npos;
}

}  // namespace tailrun
