#include "tables.h"

#include <iterator>

namespace tailasm {

void RowTable::Add(Row row) { rows_.push_back(std::move(row)); }

void RowTable::Index(std::vector<std::string>& problems, std::string_view tableName) {
  for (const Row& row : rows_) {
    std::string where = std::string(tableName) + " " + std::to_string(row.code) + " (" + std::string(row.name) + ")";
    if (row.code < 0 || row.code > 255) {
      problems.push_back(where + ": code outside 0..255");
      // byCode_ has only 256 slots, so such a row enters neither index, though ByName still finds
      // it.
      continue;
    }
    if (byCode_[row.code]) problems.push_back(where + ": code used twice");
    else byCode_[row.code] = &row;
    // emplace keeps the first row of a duplicate mnemonic, just as byCode_ keeps the first row of
    // a duplicate code.
    auto [it, added] = byMnemonic_.emplace(std::string(row.mnemonic), &row);
    if (!added) problems.push_back(where + ": mnemonic '" + std::string(row.mnemonic) + "' used twice");
    if (!row.layout.error.empty())
      problems.push_back(where + ": layout \"" + std::string(row.layoutText) + "\": " + row.layout.error);
  }
}

const Row* RowTable::ByMnemonic(std::string_view m) const {
  auto it = byMnemonic_.find(std::string(m));
  return it == byMnemonic_.end() ? nullptr : it->second;
}

const Row* RowTable::ByName(std::string_view name) const {
  for (const Row& row : rows_)
    if (row.name == name) return &row;
  return nullptr;
}

SelectorInfo Tables::Selector(int type, int selector, bool reader) const {
  SelectorInfo info;
  if (type < 0 || type > 255 || selector < 0 || selector > 255) return info;
  const ObjectTypeRows& t = objectTypes[static_cast<size_t>(type)];
  const auto& slots = reader ? t.readers : t.writers;
  // The type's own row wins over a font row with the same selector number.
  if (const Row* row = slots[static_cast<size_t>(selector)]) {
    info.row = row;
    info.name = std::string(row->mnemonic);
    return info;
  }
  // Font types borrow the rows of type 34, shifted by 200: selector 203 reads slot 3 there.
  if (t.font && selector >= 200 && selector <= 213) {
    const ObjectTypeRows& fonts = objectTypes[34];
    const Row* row = (reader ? fonts.readers : fonts.writers)[static_cast<size_t>(selector - 200)];
    if (row) {
      info.row = row;
      std::string_view n = row->mnemonic;
      // A font row called Size would be written FontSize; a mnemonic already starting with Font
      // gets no second prefix.
      info.name = n.rfind("Font", 0) == 0 ? std::string(n) : "Font" + std::string(n);
    }
  }
  return info;
}

// Searches through Selector, so font rows match under their prefixed names. The lowest number
// wins, and a type outside 0..255 gives -1.
int Tables::SelectorByName(int type, std::string_view name, bool reader) const {
  for (int sel = 0; sel < 256; ++sel) {
    SelectorInfo info = Selector(type, sel, reader);
    if (info.row && info.name == name) return sel;
  }
  return -1;
}

int Tables::ObjectTypeByMnemonic(std::string_view mnemonic) const {
  if (mnemonic.empty()) return -1;
  for (size_t code = 0; code < objectTypes.size(); ++code)
    if (objectTypes[code].mnemonic == mnemonic) return static_cast<int>(code);
  return -1;
}

const OperatorRow* Tables::OperatorByMnemonic(std::string_view m) const {
  for (const OperatorRow& op : operators)
    if (op.mnemonic == m) return &op;
  return nullptr;
}

// Precedence separates the two roles when a binary and a prefix operator share a spelling.
const OperatorRow* Tables::BinaryByInfix(std::string_view s) const {
  for (const OperatorRow& op : operators)
    if (op.precedence > 0 && !op.infix.empty() && op.infix == s) return &op;
  return nullptr;
}

const OperatorRow* Tables::PrefixByInfix(std::string_view s) const {
  for (const OperatorRow& op : operators)
    if (op.precedence == 0 && !op.infix.empty() && op.infix == s) return &op;
  return nullptr;
}

int Tables::MaxPrecedence() const {
  // Starting at 1 keeps the result at least 1 even without binary operators.
  int max = 1;
  for (const OperatorRow& op : operators)
    if (op.precedence > max) max = op.precedence;
  return max;
}

bool Tables::EndsActivation(int opcode, int subop) const {
  // For the keyword opcode only subop decides; for other opcodes subop is ignored.
  if (opcode == keywordOpcode) {
    for (int k : enderKeywords_)
      if (k == subop) return true;
    return false;
  }
  for (int s : enderStatements_)
    if (s == opcode) return true;
  return false;
}

bool Tables::EndsBlock(int opcode, int subop) const {
  if (EndsActivation(opcode, subop)) return true;
  if (opcode != keywordOpcode) return false;
  for (int k : jumpKeywords_)
    if (k == subop) return true;
  return false;
}

bool Tables::HasContinuation(int token) const {
  for (int t : continuationTokens_)
    if (t == token) return true;
  return false;
}

namespace {
int CodeOf(const RowTable& table, std::string_view name) {
  const Row* row = table.ByName(name);
  return row ? row->code : -1;
}

// The rows of the encoding tables as plain data: one array per table, read
// in a loop, so that the build stays one small function however many rows
// the tables gain.
struct TableText {
  int code;
  const char* name;
  const char* mnemonic;
  const char* layout;
};

// #name turns the handler name into text, which is what CodeOf later matches.
constexpr TableText kStatementRows[] = {
#define STMT(code, name, mnemonic, layout) {code, #name, mnemonic, layout},
#include "exec/statement_table.def"
};
constexpr TableText kKeywordRows[] = {
#define KW(code, name, mnemonic, layout) {code, #name, mnemonic, layout},
#include "exec/statement_table.def"
};
constexpr TableText kTokenRows[] = {
#define TOKEN(code, name, mnemonic, layout) {code, #name, mnemonic, layout},
#include "expr/token_table.def"
};
constexpr OperatorRow kOperatorRows[] = {
#define OPERATOR(code, name, mnemonic, infix, precedence) {code, #name, mnemonic, infix, precedence},
#include "expr/token_table.def"
};
constexpr TableText kBuiltinRows[] = {
#define BUILTIN(code, name, mnemonic, layout) {code, #name, mnemonic, layout},
#include "expr/builtin_table.def"
};
// Selector rows: the code is type * 512 (+ 256 for a reader) + selector.
constexpr TableText kSelectorRows[] = {
#define WRITER(type, selector, name, layout, handler) {(type) * 512 + (selector), #handler, name, layout},
#define READER(type, selector, name, layout, handler) {(type) * 512 + 256 + (selector), #handler, name, layout},
#include "objects/families.def"
};
struct FamilyText {
  int type;
  bool font;
};
constexpr FamilyText kFamilyRows[] = {
#define FAMILY(type_, hooks_, font_) {type_, (font_) != 0},
#include "objects/families.def"
};

// Layouts are parsed here, but a parse error stays in the row until Index reports it.
void AddRows(RowTable& table, const TableText* rows, size_t count) {
  for (size_t i = 0; i < count; ++i)
    table.Add(Row{rows[i].code, rows[i].name, rows[i].mnemonic, rows[i].layout, ParseLayout(rows[i].layout)});
}
}  // namespace

void Tables::Build() {
  AddRows(statements, kStatementRows, std::size(kStatementRows));
  AddRows(keywords, kKeywordRows, std::size(kKeywordRows));
  AddRows(tokens, kTokenRows, std::size(kTokenRows));
  operators.assign(std::begin(kOperatorRows), std::end(kOperatorRows));
  AddRows(builtins, kBuiltinRows, std::size(kBuiltinRows));

  {
    // The storage kinds of the type rows.
    const int List = 0, Table = 1, Single = 2;
#define OBJECT_TYPE(code_, name_, mnemonic_, arrays_, storage_) \
  objectTypes[code_].mnemonic = mnemonic_;               \
  objectTypes[code_].arrays = arrays_ != 0;              \
  objectTypes[code_].single = storage_ == Single;
#define UNDECLARED(code_) objectTypes[code_].undeclared = true;
#include "objects/object_types.def"
    (void)List;
    (void)Table;
  }
  for (const FamilyText& f : kFamilyRows) {
    objectTypes[static_cast<size_t>(f.type)].family = true;
    objectTypes[static_cast<size_t>(f.type)].font = f.font;
  }
  for (const TableText& r : kSelectorRows) selectorRows.push_back(Row{r.code, r.name, r.mnemonic, r.layout, {}});
  for (Row& row : selectorRows) row.layout = ParseLayout(row.layoutText);
  for (const Row& row : selectorRows) {
    int type = row.code / 512, reader = (row.code / 256) % 2, sel = row.code % 256;
    std::string where = "selector " + std::to_string(type) + "." + std::to_string(sel) + " (" + std::string(row.mnemonic) + ")";
    ObjectTypeRows& t = objectTypes[static_cast<size_t>(type)];
    if (!t.family) problems.push_back(where + ": the type has no FAMILY line");
    auto& slots = reader ? t.readers : t.writers;
    if (slots[static_cast<size_t>(sel)]) problems.push_back(where + ": selector used twice");
    slots[static_cast<size_t>(sel)] = &row;
    if (!row.layout.error.empty())
      problems.push_back(where + ": layout \"" + std::string(row.layoutText) + "\": " + row.layout.error);
    for (const Row* other : slots)
      if (other && other != &row && other->mnemonic == row.mnemonic)
        problems.push_back(where + ": name used twice");
  }

  statements.Index(problems, "STMT");
  keywords.Index(problems, "KW");
  tokens.Index(problems, "TOKEN");
  builtins.Index(problems, "BUILTIN");
  for (const OperatorRow& op : operators) {
    if (op.code < 0 || op.code > 255 || operatorByCode[op.code] || tokens.ByCode(op.code)) {
      problems.push_back("OPERATOR " + std::to_string(op.code) + ": code outside 0..255 or used twice");
      continue;
    }
    operatorByCode[op.code] = &op;
    if (tokens.ByMnemonic(op.mnemonic))
      problems.push_back("OPERATOR " + std::string(op.name) + ": mnemonic also names a token");
  }
  for (const Row& row : keywords.rows())
    if (statements.ByMnemonic(row.mnemonic))
      problems.push_back("KW " + std::string(row.name) + ": mnemonic also names a STMT row");

  keywordOpcode = CodeOf(statements, "op_keyword");
  continueMark = CodeOf(statements, "op_continue");
  endMark = CodeOf(tokens, "EndMark");
  literalToken = CodeOf(tokens, "TokLiteral");
  variableToken = CodeOf(tokens, "TokVariable");
  elementToken = CodeOf(tokens, "TokArrayElement");
  paramToken = CodeOf(tokens, "TokParameter");
  builtinToken = CodeOf(tokens, "TokBuiltin");
  for (const OperatorRow& op : operators) {
    if (op.name == "OpNegate") negateOp = op.code;
    if (op.name == "OpPower") powerOp = op.code;
  }
  for (std::string_view n : {"op_end_sub", "op_leave"})
    if (int c = CodeOf(statements, n); c >= 0) enderStatements_.push_back(c);
  if (int c = CodeOf(keywords, "kw_exit_sub"); c >= 0) enderKeywords_.push_back(c);
  for (std::string_view n : {"kw_goto", "kw_exit_for", "kw_return", "kw_end"})
    if (int c = CodeOf(keywords, n); c >= 0) jumpKeywords_.push_back(c);
  for (std::string_view n : {"TokCallFunction", "TokCallFunctionAt", "TokCallLibrary"})
    if (int c = CodeOf(tokens, n); c >= 0) continuationTokens_.push_back(c);
  if (keywordOpcode < 0 || endMark < 0 || literalToken < 0)
    problems.push_back("the tables lack op_keyword, EndMark or TokLiteral");
}

const Tables& GetTables() {
  // The static is initialized once, even with concurrent first calls, and never deleted, so row
  // pointers stay valid until the process ends. Copying a Tables would leave its indexes pointing
  // into the original's vectors.
  static const Tables* tables = [] {
    auto* t = new Tables();
    t->Build();
    return t;
  }();
  return *tables;
}

}  // namespace tailasm
