// The assembler's parser: tokens in, bytes out. Split over asm_parser.cpp
// (operands, statements), asm_expr.cpp (expressions) and assembler.cpp
// (files, directives and blocks).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assembler.h"
#include "layout.h"
#include "lexer.h"
#include "tables.h"

namespace tailasm {

// "v3.5" -> (3, 5); also a3.2 and p0.1 with another letter.
bool SplitTypedName(const std::string& s, char letter, int* a, int* b);

class Parser {
 public:
  explicit Parser(LexedSource src) : src_(std::move(src)) {}

  // Tokens.
  const Token& Peek(size_t ahead = 0) const;
  const Token& Next();
  bool AtPunct(const char* p, size_t ahead = 0) const;
  bool AtIdent(const char* word, size_t ahead = 0) const;
  void Expect(const char* punct, const char* context);
  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void FailAt(const Token& t, const std::string& message) const;
  static std::string Describe(const Token& t);
  bool AtLineEnd() const;  // Newline or End
  void ExpectLineEnd();

  // Bytes.
  std::vector<uint8_t> out;
  void Emit8(int v) { out.push_back(static_cast<uint8_t>(v)); }
  void Emit16(int v) {
    Emit8(v & 0xff);
    Emit8((v >> 8) & 0xff);
  }
  void Emit32(int64_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) Emit8((u >> (8 * i)) & 0xff);
  }
  void Patch32(size_t at, int64_t v);

  // Operands.
  int64_t ParseInt(int64_t min, int64_t max, const char* what);
  void ParseJump();
  void ParseAddress();
  double ParseDoubleValue();
  float ParseFloatValue();
  void ParseRawBytes();  // the operands of .bytes
  bool AtRawByte() const;

  // Statements: label, .bytes or mnemonic with operands. inBraces: inside a
  // continuation block, where newlines are not seen.
  void ParseStatement(bool inBraces);
  void ParseDataItem();

  // Expressions (asm_expr.cpp).
  void ParseE();                       // one E operand, EndMark included
  void ParsePostfix(bool withEndMark); // [ ... ]
  void ParseInfix();                   // without EndMark
  void ParseDims();
  void ParseContinueBlock();

  // Names. Fixups are resolved at the end.
  enum class FixKind { Jump, Address };
  struct Fixup {
    FixKind kind;
    size_t at;
    std::string name;
    int line;
    int column;
  };
  std::vector<Fixup> fixups;
  std::map<std::string, uint32_t> subs;
  const std::map<std::string, uint32_t>* knownSubs = nullptr;  // fragments: names from outside
  std::map<std::string, uint32_t> labels;
  void DefineLabel(const Token& name);
  // Patches the fixups; a name that is not defined is added to *errors, or
  // thrown when errors is null.
  void Resolve(std::vector<SourceError>* errors = nullptr);

  // Nesting guard.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& p) : p(p) {
      if (++p.depth_ > kMaxNesting) p.Fail("nesting too deep (more than " + std::to_string(kMaxNesting) + " levels)");
    }
    ~Nest() { --p.depth_; }
  };

  const LexedSource& source() const { return src_; }

  // The row whose operands are being read, innermost last: an error while
  // they are read names the layout the row expects.
  struct RowContext {
    const Row* row;
    int type = -1;  // a selector row: its type, selector and side
    int selector = -1;
    bool reader = false;
  };
  std::vector<RowContext> rows;
  struct RowScope {
    Parser& p;
    RowScope(Parser& p, const Row& row) : p(p) { p.rows.push_back({&row}); }
    ~RowScope() {
      if (!p.rows.empty()) p.rows.pop_back();
    }
  };

  // The last statement parsed (labels clear it): what a block ends with.
  struct LastStatement {
    int opcode = -1;
    int subop = -1;
    bool raw = false;  // .bytes: not known
  };
  LastStatement last;

  // A variable short form (vT.N, aT.N, pK.S) where a statement takes a type
  // byte followed by a number: the type is read, the number waits here for
  // the operand that follows.
  int TakeTypedPair(int64_t min, int64_t max, const char* what, bool start);

  // Skips the rest of the statement that failed, from token index `from`.
  void SkipFailedStatement(size_t from);
  size_t position() const { return pos_; }

 private:
  struct Pending {
    bool active = false;
    int value = 0;
    std::string text;
  };
  Pending pending_;
  void CheckNoPending() const;

  bool ParseAtom(bool allowNegative);
  void ParseBinary(int minPrecedence);
  void ParseUnary();
  void ParsePrimary();
  void ParseInfixSubscripts();
  void ParseBuiltinCall(const Row& row, const Token& name);
  void EmitLiteralI32(int64_t v);
  void EmitLiteralF64(double v);
  void ParseTypedLiteral(const Token& prefix);
  void ParsePostfixToken();

  LexedSource src_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// Reads operands from text for a layout walk and emits their bytes.
class EncodeWalker : public Walker {
 public:
  EncodeWalker(Parser& p, bool statementLevel, const char* mnemonic)
      : p_(p), statementLevel_(statementLevel), mnemonic_(mnemonic) {}
  int Byte() override;
  int TypeCode() override;
  int Word() override;
  int UWord() override;
  int64_t Dword() override;
  int Marker() override;
  void Float32() override;
  void Float64() override;
  void Text16() override;
  void Jump() override { p_.ParseJump(); }
  void Addr() override { p_.ParseAddress(); }
  void Expr() override { p_.ParseE(); }
  void Dims() override { p_.ParseDims(); }
  int Count() override;
  void Args(int countHandle) override;
  int ArgKind() override;
  int Guard() override;
  void RepeatOpen() override;
  bool RepeatNext(int index) override;
  int BuiltinCode() override;
  int Selector(int type, bool reader) override;
  void ListOpen() override;
  void ListNext(int index) override;
  void ListClose() override;
  int LibraryArgKind(bool general) override;
  void BeginRow(const Row& row, int type, int selector, bool reader) override;
  void EndRow() override;

 protected:
  void OnUnknown(bool whole) override;

 private:
  int listCount_ = 0;
  // The kind after "ref": a number or an object type's mnemonic.
  int RefKind();
  // "m=N": an explicit marker; returns -1 when not written.
  int ExplicitMarker(const char* letter);
  Parser& p_;
  bool statementLevel_;
  const char* mnemonic_;
};

}  // namespace tailasm
