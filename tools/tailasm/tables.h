// The encoding tables as this tool sees them: the rows of the runtime's .def
// files, expanded here with our own macros, with their layouts parsed and
// indexed by code and by mnemonic.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "layout.h"

namespace tailasm {

struct Row {
  int code = 0;
  std::string_view name;      // handler name, e.g. op_let
  std::string_view mnemonic;  // e.g. let
  std::string_view layoutText;
  Layout layout;
};

struct OperatorRow {
  int code = 0;
  std::string_view name;
  std::string_view mnemonic;
  std::string_view infix;
  int precedence = 0;
};

// One table: rows by code (0..255) and by mnemonic.
class RowTable {
 public:
  void Add(Row row);
  const Row* ByCode(int code) const { return code >= 0 && code < 256 ? byCode_[code] : nullptr; }
  const Row* ByMnemonic(std::string_view m) const;
  const Row* ByName(std::string_view name) const;
  const std::vector<Row>& rows() const { return rows_; }
  // Called once all rows are in (the vector no longer moves).
  void Index(std::vector<std::string>& problems, std::string_view tableName);

 private:
  std::vector<Row> rows_;
  std::array<const Row*, 256> byCode_{};
  std::unordered_map<std::string, const Row*> byMnemonic_;
};

// An object type as the tables describe it: the type-code row and, where
// its family exists, its selector rows.
struct ObjectTypeRows {
  std::string_view mnemonic;  // empty: the code names no object type
  bool arrays = false;
  bool single = false;      // never declared (storage Single)
  bool undeclared = false;  // a declaration reads nothing after the type byte
  bool family = false;
  bool font = false;  // selectors 200..213 are the font rows
  std::array<const Row*, 256> writers{};
  std::array<const Row*, 256> readers{};
};

// A selector row found for a type and direction, with the name it is
// written with (font sub-selectors get a "Font" prefix).
struct SelectorInfo {
  const Row* row = nullptr;
  std::string name;
};

struct Tables {
  RowTable statements;  // STMT
  RowTable keywords;    // KW
  RowTable tokens;      // TOKEN
  RowTable builtins;    // BUILTIN
  std::vector<OperatorRow> operators;
  std::array<const OperatorRow*, 256> operatorByCode{};

  std::array<ObjectTypeRows, 256> objectTypes;
  std::vector<Row> selectorRows;
  // The row of selector `selector` of `type` (reader or writer side); null
  // row when the type has no such row.
  SelectorInfo Selector(int type, int selector, bool reader) const;
  // A selector number by its name; -1 when the type has no such name.
  int SelectorByName(int type, std::string_view name, bool reader) const;
  // An object type code by its mnemonic; -1 when no type has it.
  int ObjectTypeByMnemonic(std::string_view mnemonic) const;

  const OperatorRow* OperatorByMnemonic(std::string_view m) const;
  // A binary operator by its infix spelling (precedence above 0).
  const OperatorRow* BinaryByInfix(std::string_view s) const;
  // A prefix operator by its infix spelling (precedence 0, spelling not empty).
  const OperatorRow* PrefixByInfix(std::string_view s) const;
  int MaxPrecedence() const;

  // Codes the tool needs by role, found by handler name (-1 when missing).
  int keywordOpcode = -1;  // op_keyword
  int continueMark = -1;   // op_continue
  int endMark = -1;        // EndMark
  int literalToken = -1;   // TokLiteral
  int variableToken = -1;  // TokVariable
  int elementToken = -1;   // TokArrayElement
  int paramToken = -1;     // TokParameter
  int builtinToken = -1;   // TokBuiltin
  int negateOp = -1;       // OpNegate
  int powerOp = -1;        // OpPower (right-associative in infix)

  bool EndsActivation(int opcode, int subop) const;  // op_end_sub, op_leave, kw_exit_sub
  // A statement after which a block's statements do not run on: one that
  // ends the activation, or kw_goto, kw_exit_for, kw_return, kw_end.
  bool EndsBlock(int opcode, int subop) const;
  bool HasContinuation(int token) const;             // calls followed by a ContinueMark test

  // Layout strings that did not parse, duplicate codes or mnemonics.
  std::vector<std::string> problems;

 private:
  friend const Tables& GetTables();
  std::vector<int> enderStatements_, enderKeywords_, jumpKeywords_, continuationTokens_;
  void Build();
};

const Tables& GetTables();

}  // namespace tailasm
