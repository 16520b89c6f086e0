#include "aliases.h"

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "asm_parser.h"
#include "tables.h"

namespace tailasm {
namespace {

// Words the parser reads as themselves.
constexpr std::string_view kFormatWords[] = {"to",  "ref", "continue", "fn",  "_",   "m",   "s",
                                             "text", "item", "hex",    "inf", "nan", "lit", "u8",
                                             "i16", "i32", "u16",     "l32", "f32", "f64", "keyword"};

const std::set<std::string, std::less<>>& ReservedNames() {
  static const std::set<std::string, std::less<>>* names = [] {
    auto* set = new std::set<std::string, std::less<>>(std::begin(kFormatWords), std::end(kFormatWords));
    const Tables& t = GetTables();
    for (const RowTable* table : {&t.statements, &t.keywords, &t.tokens, &t.builtins})
      for (const Row& row : table->rows()) set->emplace(row.mnemonic);
    for (const OperatorRow& op : t.operators) {
      set->emplace(op.mnemonic);
      if (!op.infix.empty()) set->emplace(op.infix);
    }
    for (const ObjectTypeRows& type : t.objectTypes)
      if (!type.mnemonic.empty()) set->emplace(type.mnemonic);
    for (const Row& row : t.selectorRows) {
      set->emplace(row.mnemonic);
      set->emplace("Font" + std::string(row.mnemonic));
    }
    return set;
  }();
  return *names;
}

bool IsAliasName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool IsShortForm(const std::string& s) {
  int a, b;
  return SplitTypedName(s, 'v', &a, &b) || SplitTypedName(s, 'a', &a, &b) || SplitTypedName(s, 'p', &a, &b);
}

bool LineStart(const std::vector<Token>& tokens, size_t i) { return i == 0 || tokens[i - 1].kind == Tok::Newline; }

// Labels and subroutine names of the whole file: an alias may not hide one.
std::set<std::string> DefinedNames(const std::vector<Token>& tokens) {
  std::set<std::string> names;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind != Tok::Ident) continue;
    if (tokens[i + 1].kind == Tok::Punct && tokens[i + 1].text == ":") names.insert(t.text);
    if (t.text == ".sub" && tokens[i + 1].kind == Tok::Ident) names.insert(tokens[i + 1].text);
  }
  return names;
}

class AliasExpander {
 public:
  explicit AliasExpander(LexedSource& src) : src_(src), defined_(DefinedNames(src.tokens)) {}

  void Run() {
    std::vector<Token>& in = src_.tokens;
    std::vector<Token> out;
    out.reserve(in.size());
    bool verbatim = false;  // raw bytes, resources and block names are not replaced
    for (size_t i = 0; i < in.size(); ++i) {
      const Token& t = in[i];
      if (t.kind == Tok::Newline || t.kind == Tok::End) {
        verbatim = false;
        out.push_back(t);
        continue;
      }
      if (t.kind == Tok::Ident && LineStart(in, i) && (t.text == ".var" || t.text == ".const")) {
        i = Define(i);  // the line's tokens, up to its Newline
        continue;
      }
      if (t.kind == Tok::Ident && (t.text == ".bytes" || t.text == ".resource" || t.text == ".sub")) verbatim = true;
      auto alias = verbatim || t.kind != Tok::Ident ? aliases_.end() : aliases_.find(t.text);
      if (alias == aliases_.end()) {
        out.push_back(t);
        continue;
      }
      for (size_t k = 0; k < alias->second.size(); ++k) {
        Token r = alias->second[k];
        r.line = t.line;
        r.column = t.column;
        if (k == 0) r.spaceBefore = t.spaceBefore;
        out.push_back(std::move(r));
      }
    }
    in = std::move(out);
  }

 private:
  // Reads the definition at tokens[i]; returns the index of the last token
  // of its line (before the Newline).
  size_t Define(size_t i) {
    const std::vector<Token>& in = src_.tokens;
    const Token& directive = in[i];
    size_t end = i + 1;
    while (end < in.size() && in[end].kind != Tok::Newline && in[end].kind != Tok::End) ++end;
    std::vector<Token> value(in.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, end)),
                             in.begin() + static_cast<std::ptrdiff_t>(end));
    const bool isVar = directive.text == ".var";
    if (i + 1 >= end || in[i + 1].kind != Tok::Ident) {
      Error(i + 1 < end ? in[i + 1] : directive, "expected a name after " + directive.text);
      return end - 1;
    }
    const Token& name = in[i + 1];
    std::string fault = NameFault(name.text);
    if (fault.empty()) fault = isVar ? VarFault(value) : ConstFault(value);
    if (!fault.empty()) {
      Error(name, directive.text + " " + name.text + ": " + fault);
      return end - 1;
    }
    // The value may itself use earlier aliases.
    std::vector<Token> expanded;
    for (const Token& v : value) {
      auto it = v.kind == Tok::Ident ? aliases_.find(v.text) : aliases_.end();
      if (it == aliases_.end()) expanded.push_back(v);
      else expanded.insert(expanded.end(), it->second.begin(), it->second.end());
    }
    aliases_.emplace(name.text, std::move(expanded));
    return end - 1;
  }

  std::string NameFault(const std::string& name) const {
    if (!IsAliasName(name)) return "a name is letters, digits and '_', starting with a letter or '_'";
    if (IsReservedName(name) || IsShortForm(name) ||
        (name.size() > 1 && name[0] == 'k' && std::isdigit(static_cast<unsigned char>(name[1]))))
      return "'" + name + "' is a name of the text format or of the tables";
    if (defined_.count(name)) return "'" + name + "' is also a label or a subroutine";
    if (aliases_.count(name)) return "'" + name + "' is defined twice";
    return "";
  }

  std::string VarFault(const std::vector<Token>& v) const {
    if (v.size() == 1 && v[0].kind == Tok::Ident && (IsShortForm(v[0].text) || aliases_.count(v[0].text))) return "";
    if (v.size() == 2 && v[1].kind == Tok::Number &&
        ((v[0].kind == Tok::Ident && GetTables().ObjectTypeByMnemonic(v[0].text) >= 0) || v[0].kind == Tok::Number))
      return "";
    return "expected a variable (vT.N), an array (aT.N), a parameter (pK.S) or an object (TYPE INDEX)";
  }

  std::string ConstFault(const std::vector<Token>& v) const {
    if (v.size() == 1 && (v[0].kind == Tok::Number || v[0].kind == Tok::String)) return "";
    if (v.size() == 1 && v[0].kind == Tok::Ident && aliases_.count(v[0].text)) return "";
    if (v.size() == 2 && v[0].kind == Tok::Punct && v[0].text == "-" && v[1].kind == Tok::Number &&
        !v[1].spaceBefore)
      return "";
    return "expected a number or a \"text\"";
  }

  void Error(const Token& at, const std::string& message) {
    src_.errors.emplace_back(at.line, static_cast<int>(at.column) + 1, message);
  }

  LexedSource& src_;
  std::set<std::string> defined_;
  std::map<std::string, std::vector<Token>> aliases_;
};

}  // namespace

bool IsReservedName(std::string_view name) { return ReservedNames().count(name) != 0; }

void ExpandAliases(LexedSource& src) {
  for (const Token& t : src.tokens)
    if (t.kind == Tok::Ident && (t.text == ".var" || t.text == ".const")) {
      AliasExpander(src).Run();
      return;
    }
}

}  // namespace tailasm
