// The edit mask notation of masked edits: "mask;save-literals;blank".
//   0 digit, required       9 digit, optional       # digit or sign, optional
//   L letter, required      l letter, optional
//   A letter or digit, req. a letter or digit, opt.
//   C any character, req.   c any character, optional
//   > upper case follows    < lower case follows    <> no conversion follows
//   \ the next character is a literal               ! (ignored: no trimming)
//   : and / the time and date separators; _ a literal blank;
//   every other character is a literal.
// The second field is 0 when the text leaves the literals out (default 1);
// the third is the character shown in empty positions (default '_').
#pragma once
#include <string>
#include <vector>

namespace tailrun {

class EditMask {
 public:
  EditMask() = default;
  explicit EditMask(const std::string& mask);
  bool Empty() const { return cells_.empty(); }
  size_t Length() const { return cells_.size(); }
  bool SavesLiterals() const { return saveLiterals_; }
  char Blank() const { return blank_; }
  bool IsLiteral(size_t pos) const { return pos < cells_.size() && cells_[pos].kind == Kind::Literal; }
  // The character typed at an input position after conversion, or 0 when
  // the mask rejects it there.
  char Accept(size_t pos, char c) const;
  // The text shown for no input: literals in place, blanks elsewhere.
  std::string EmptyEditText() const;
  // Places characters position by position (literal positions keep their
  // literal; characters the mask rejects leave a blank).
  std::string FormatEditText(const std::string& text) const;
  // The text a program writes: with literals saved it lines up with the
  // positions, otherwise its characters fill the input positions in order.
  std::string EditTextFromText(const std::string& text) const;
  // The text of an edit text: blanks become spaces, literals stay when they
  // are saved; trailing spaces are removed.
  std::string TextFromEditText(const std::string& editText) const;
  // The next input position at or after pos (Length() when none).
  size_t NextInput(size_t pos) const;
  // The input position before pos, or npos.
  size_t PreviousInput(size_t pos) const;

 private:
  enum class Kind : uint8_t { Literal, Digit, DigitSign, Letter, AlphaNum, Any };
  enum class Case : uint8_t { None, Upper, Lower };
  struct Cell {
    Kind kind;
    bool required;
    Case conversion;
    char literal;
  };
  std::vector<Cell> cells_;
  bool saveLiterals_ = true;
  char blank_ = '_';
};

}  // namespace tailrun
