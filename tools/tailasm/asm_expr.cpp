// Expressions in the assembler: the exact postfix form [ ... ], the infix
// form ( ... ) and single values.
#include <cstring>
#include <limits>
#include <optional>

#include "asm_parser.h"
#include "text_format.h"

namespace tailasm {

// "v3.5" -> (3, 5); also a3.2 and p0.1 with another letter.
bool SplitTypedName(const std::string& s, char letter, int* a, int* b) {
  // Four characters is the shortest match, one digit on each side of the dot. A mismatch returns
  // false with *a and *b untouched, so callers can try the next form.
  if (s.size() < 4 || s[0] != letter) return false;
  size_t dot = s.find('.');
  if (dot == std::string::npos || dot < 2 || dot + 1 >= s.size()) return false;
  std::string_view left(s.data() + 1, dot - 1), right(s.data() + dot + 1, s.size() - dot - 1);
  // Digits are checked before ParseUnsigned sees the text, so signs, hex spellings and a second
  // dot are refused: v3.5.1 leaves "5.1" on the right and fails.
  for (char c : left)
    if (c < '0' || c > '9') return false;
  for (char c : right)
    if (c < '0' || c > '9') return false;
  auto x = ParseUnsigned(left), y = ParseUnsigned(right);
  // The left number must fit the one byte and the right number the two bytes that the widest
  // encodings give them; v256.1 is therefore not a variable.
  if (!x || !y || *x > 255 || *y > 65535) return false;
  *a = static_cast<int>(*x);
  *b = static_cast<int>(*y);
  return true;
}

namespace {

struct TypedPrefix {
  std::string_view name;
  int type;  // -1: lit:N, a literal type without a value
};

// The literal prefixes of the scalar types (u8: ... f64:), and lit:.
std::optional<TypedPrefix> FindTypedPrefix(const std::string& s) {
  if (s == "lit") return TypedPrefix{"lit", -1};
  for (const ScalarTypeText& t : kScalarTypes)
    if (!t.prefix.empty() && s == t.prefix) return TypedPrefix{t.prefix, t.code};
  return std::nullopt;
}

// Hex is ruled out first because 'e' is also a hex digit: 0x1e is the integer 30, while 1e3 and
// 1.0 are floating-point.
bool IsFloatSpelling(const std::string& text) {
  bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  return !hex && text.find_first_of(".eE") != std::string::npos;
}

}  // namespace

// Writes the same six bytes as the i32: prefix: token, type 3, then the value. Callers pass a
// value that already fits 32 bits.
void Parser::EmitLiteralI32(int64_t v) {
  const Tables& t = GetTables();
  Emit8(t.literalToken);
  Emit8(3);
  Emit32(v);
}

// The double goes out as its bit pattern, low half first, under the same type byte 7 as f64:.
void Parser::EmitLiteralF64(double v) {
  const Tables& t = GetTables();
  Emit8(t.literalToken);
  Emit8(7);
  uint64_t b;
  std::memcpy(&b, &v, 8);
  Emit32(static_cast<uint32_t>(b));
  Emit32(static_cast<uint32_t>(b >> 32));
}

void Parser::ParseTypedLiteral(const Token& prefix) {
  const std::optional<TypedPrefix> tp = FindTypedPrefix(prefix.text);
  const Tables& t = GetTables();
  Next();  // the prefix
  Next();  // ':'
  if (tp->type < 0) {
    int type = static_cast<int>(ParseInt(0, 255, "literal type"));
    if (type <= 7)
      FailAt(prefix, "lit:" + std::to_string(type) + " needs a value; write it with its own prefix or as lit " +
                         std::to_string(type) + " VALUE");
    Emit8(t.literalToken);
    Emit8(type);
    return;
  }
  Emit8(t.literalToken);
  Emit8(tp->type);
  EncodeWalker w(*this, false, "lit");
  switch (tp->type) {
    case 1: w.Byte(); break;
    case 2: Emit16(static_cast<int>(ParseInt(-32768, 32767, "i16 value"))); break;
    case 3:
    case 5: Emit32(ParseInt(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "i32 value")); break;
    case 4: w.UWord(); break;
    case 6: w.Float32(); break;
    case 7: w.Float64(); break;
  }
}

bool Parser::ParseAtom(bool allowNegative) {
  const Token& t = Peek();
  const Tables& tables = GetTables();
  if (t.kind == Tok::Number || (allowNegative && t.kind == Tok::Punct && t.text == "-" &&
                                Peek(1).kind == Tok::Number && !Peek(1).spaceBefore)) {
    bool negative = t.kind == Tok::Punct;
    if (negative) Next();
    const Token& n = Next();
    if (IsFloatSpelling(n.text)) {
      auto d = ParseDouble(n.text);
      if (!d) FailAt(n, "'" + n.text + "' is not a number");
      EmitLiteralF64(negative ? -*d : *d);
      return true;
    }
    auto v = ParseUnsigned(n.text);
    if (!v) FailAt(n, "'" + n.text + "' is not a number");
    if (!negative && *v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      EmitLiteralI32(static_cast<int64_t>(*v));
    } else if (negative && *v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1) {
      EmitLiteralI32(-static_cast<int64_t>(*v));
    } else {
      double d = static_cast<double>(*v);
      EmitLiteralF64(negative ? -d : d);
    }
    return true;
  }
  if (t.kind == Tok::String) {
    if (t.text.size() > 0xffff) Fail("a text literal holds at most 65535 bytes");
    Emit8(tables.literalToken);
    Emit8(0);
    Emit16(static_cast<int>(t.text.size()));
    out.insert(out.end(), t.text.begin(), t.text.end());
    Next();
    return true;
  }
  if (t.kind == Tok::Punct && t.text == "@" && Peek(1).kind == Tok::Ident) {
    Next();
    const Token& name = Next();
    Emit8(tables.literalToken);
    Emit8(3);
    fixups.push_back({FixKind::Address, out.size(), name.text, name.line, static_cast<int>(name.column) + 1});
    Emit32(0);
    return true;
  }
  if (t.kind == Tok::Ident) {
    if (FindTypedPrefix(t.text) && AtPunct(":", 1)) {
      ParseTypedLiteral(t);
      return true;
    }
    int type, number;
    if (SplitTypedName(t.text, 'v', &type, &number)) {
      Next();
      Emit8(tables.variableToken);
      Emit8(type);
      Emit16(number);
      return true;
    }
    if (SplitTypedName(t.text, 'p', &type, &number) && (type <= 7 || type == 9) && number <= 255) {
      Next();
      Emit8(tables.paramToken);
      Emit8(type);
      Emit8(number);
      return true;
    }
  }
  return false;
}

// Reads one complete expression and ends it with exactly one end mark, whichever form is used. The
// postfix branch writes its mark inside ParsePostfix, so adding another here would end the
// expression twice.
void Parser::ParseE() {
  Nest nest(*this);
  const Tables& t = GetTables();
  if (AtPunct("[")) {
    ParsePostfix(true);
    return;
  }
  if (AtPunct("(")) {
    Next();
    ParseInfix();
    Expect(")", "to close the expression");
    Emit8(t.endMark);
    return;
  }
  if (ParseAtom(true)) {
    Emit8(t.endMark);
    return;
  }
  Fail("expected an expression ([postfix], (infix) or a single value), found " + Describe(Peek()));
}

// withEndMark is false when the brackets sit inside an infix expression, since the mark would cut
// the surrounding expression short. An empty [] adds no bytes besides the optional mark.
void Parser::ParsePostfix(bool withEndMark) {
  Nest nest(*this);
  Expect("[", "to open the expression");
  for (;;) {
    if (AtPunct("]")) {
      Next();
      break;
    }
    if (Peek().kind == Tok::End) Fail("unclosed '['");
    ParsePostfixToken();
  }
  if (withEndMark) Emit8(GetTables().endMark);
}

void Parser::ParsePostfixToken() {
  if (ParseAtom(true)) return;
  const Tables& tables = GetTables();
  const Token& t = Peek();
  if (t.kind == Tok::Hash) {
    Next();
    if (t.text.size() > 2 && t.text.size() % 2) FailAt(t, "raw bytes are written as pairs of hex digits");
    AppendHexBytes(t.text, out);
    return;
  }
  if (t.kind != Tok::Ident) Fail("unexpected " + Describe(t) + " in a postfix expression");
  if (const Row* row = tables.tokens.ByMnemonic(t.text)) {
    RowScope scope(*this, *row);
    Next();
    Emit8(row->code);
    EncodeWalker w(*this, false, row->mnemonic.data());
    WalkLayout(w, row->layout);
    if (tables.HasContinuation(row->code) && AtIdent("continue")) ParseContinueBlock();
    return;
  }
  if (const OperatorRow* op = tables.OperatorByMnemonic(t.text)) {
    Next();
    Emit8(op->code);
    return;
  }
  Fail("unknown expression token '" + t.text + "'");
}

// Nests whole statements inside an expression token. They go into the same output, so labels and
// fixups within them use ordinary offsets. The closing brace writes no byte of its own.
void Parser::ParseContinueBlock() {
  Nest nest(*this);
  Next();  // continue
  Expect("{", "after 'continue'");
  Emit8(GetTables().continueMark);
  for (;;) {
    if (AtPunct("}")) {
      Next();
      return;
    }
    if (Peek().kind == Tok::End) Fail("unclosed continuation block");
    ParseStatement(true);
  }
}

void Parser::ParseInfix() { ParseBinary(1); }

// Precedence climbing that writes postfix directly: left operand, right operand, then the
// operator. It stops without consuming at a token that is no operator or binds more loosely than
// minPrecedence, leaving ')' or ',' to the caller.
void Parser::ParseBinary(int minPrecedence) {
  Nest nest(*this);
  const Tables& tables = GetTables();
  ParseUnary();
  for (;;) {
    const Token& t = Peek();
    if (t.kind != Tok::Punct && t.kind != Tok::Ident) return;
    const OperatorRow* op = tables.BinaryByInfix(t.text);
    if (!op || op->precedence < minPrecedence) return;
    Next();
    // Raising the minimum by one makes equal operators group to the left: 1 - 2 - 3 is written as
    // 1 2 - 3 -. The power operator keeps its own level and so groups to the right.
    ParseBinary(op->code == tables.powerOp ? op->precedence : op->precedence + 1);
    Emit8(op->code);
  }
}

void Parser::ParseUnary() {
  const Tables& tables = GetTables();
  const Token& t = Peek();
  if (t.kind == Tok::Punct && t.text == "-") {
    if (tables.negateOp < 0) Fail("the tables have no OpNegate for unary '-'");
    Next();
    // The operand takes in just binary operators of the highest precedence, so looser ones apply
    // to the already negated value. The negate operator follows its operand, as postfix order
    // requires.
    ParseBinary(tables.MaxPrecedence());
    Emit8(tables.negateOp);
    return;
  }
  if (t.kind == Tok::Ident || t.kind == Tok::Punct) {
    if (const OperatorRow* op = tables.PrefixByInfix(t.text)) {
      Next();
      ParseBinary(tables.MaxPrecedence());
      Emit8(op->code);
      return;
    }
  }
  ParsePrimary();
}

void Parser::ParseInfixSubscripts() {
  Expect("[", "to open the subscripts");
  // The count precedes the subscripts but is known only after they are read, so a zero holds its
  // place. An index is kept because growing the output can move its storage.
  size_t countAt = out.size();
  Emit8(0);
  int n = 0;
  for (;;) {
    if (++n > 255) Fail("more than 255 subscripts");
    // At least one subscript is needed: an empty [] fails here. Each one is a full expression with
    // its own end mark.
    ParseInfix();
    Emit8(GetTables().endMark);
    if (AtPunct(",")) {
      Next();
      continue;
    }
    Expect("]", "to close the subscripts");
    break;
  }
  out.at(countAt) = static_cast<uint8_t>(n);
}

void Parser::ParseBuiltinCall(const Row& row, const Token& name) {
  const Tables& tables = GetTables();
  RowScope scope(*this, row);
  int n = 0;
  if (!IsExpressionList(row.layout, &n))
    FailAt(name, "'" + std::string(row.mnemonic) + "' reads operands other than expressions; use the postfix form [fn " +
                     std::string(row.mnemonic) + " ...]");
  Emit8(tables.builtinToken);
  Emit8(row.code);
  if (n == 0 && !AtPunct("(")) return;
  Expect("(", "to open the arguments");
  for (int i = 0; i < n; ++i) {
    if (i > 0) Expect(",", "between arguments");
    ParseInfix();
    Emit8(tables.endMark);
  }
  if (!AtPunct(")"))
    FailAt(name, "'" + std::string(row.mnemonic) + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
  Next();
}

void Parser::ParsePrimary() {
  const Tables& tables = GetTables();
  const Token& t = Peek();
  if (t.kind == Tok::Punct && t.text == "(") {
    Next();
    // Parentheses only steer the grouping and leave no trace in the output.
    ParseInfix();
    Expect(")", "to close the parenthesis");
    return;
  }
  if (t.kind == Tok::Punct && t.text == "[") {
    ParsePostfix(false);
    return;
  }
  if (t.kind == Tok::Ident) {
    // The explicit fn form reaches a built-in even when its bare name would be taken first as a
    // prefix operator.
    if (t.text == "fn" && Peek(1).kind == Tok::Ident) {
      Next();
      const Token& name = Next();
      const Row* row = tables.builtins.ByMnemonic(name.text);
      if (!row) FailAt(name, "unknown built-in function '" + name.text + "'");
      ParseBuiltinCall(*row, name);
      return;
    }
    int a, b;
    if (SplitTypedName(t.text, 'a', &a, &b)) {
      Next();
      Emit8(tables.elementToken);
      Emit8(a);
      Emit16(b);
      ParseInfixSubscripts();
      return;
    }
    if (SplitTypedName(t.text, 'p', &a, &b)) {
      if (b > 255) Fail("parameter slot out of range 0..255");
      Next();
      Emit8(tables.paramToken);
      Emit8(a);
      Emit8(b);
      // These kinds are followed by a subscript list, which must come straight after the slot
      // byte. Kinds up to 7 and kind 9 end at the slot.
      if ((a >= 13 && a <= 20) || a == 22) {
        ParseInfixSubscripts();
      } else if (a > 7 && a != 9) {
        FailAt(t, "parameter kind " + std::to_string(a) + " names an object; use the postfix form");
      }
      return;
    }
    if (const Row* row = tables.builtins.ByMnemonic(t.text)) {
      Next();
      ParseBuiltinCall(*row, t);
      return;
    }
  }
  // Strings, variables, addresses, typed literals and plain numbers end up here, after the forms
  // that need infix handling.
  if (ParseAtom(false)) return;
  Fail("expected a value, found " + Describe(t));
}

// Each bound is an expression with its end mark. A range puts 9 between its bounds; a single bound
// is followed by its m byte, 0 by default. Dimensions are separated by an s byte, also 0 by
// default, and 11 ends the list. So {(1 to 5), (3)} writes 1 end 9 5 end 0 3 end 0 11. At least
// one dimension is required.
void Parser::ParseDims() {
  Nest nest(*this);
  const Tables& tables = GetTables();
  Expect("{", "to open the dimension list");
  for (int groups = 0;; ++groups) {
    if (groups >= 1000000) Fail("dimension list too long");
    Expect("(", "to open a dimension");
    ParseInfix();
    Emit8(tables.endMark);
    bool range = false;
    if (AtIdent("to")) {
      Next();
      range = true;
      Emit8(9);
      ParseInfix();
      Emit8(tables.endMark);
    }
    Expect(")", "to close the dimension");
    auto explicitByte = [&](const char* letter) -> int {
      // -1 keeps "not written" apart from an explicit 0. Both the letter and '=' must be present
      // before anything is consumed.
      if (!AtIdent(letter) || !AtPunct("=", 1)) return -1;
      Next();
      Next();
      return static_cast<int>(ParseInt(0, 255, "dimension byte"));
    };
    int m = explicitByte("m");
    if (m >= 0) {
      if (range) Fail("a range (a to b) has its own marker 9; m= is for single bounds");
      if (m == 9) Fail("m=9 marks a range; write (a to b)");
      Emit8(m);
    } else if (!range) {
      Emit8(0);
    }
    int s = explicitByte("s");
    if (s == kAbsentMarker) Fail("s=11 ends the list; write '}'");
    // The comma is optional, and one before the closing brace is accepted.
    if (AtPunct(",")) Next();
    if (AtPunct("}")) {
      if (s >= 0) Fail("s= needs a dimension after it");
      Next();
      Emit8(kAbsentMarker);
      return;
    }
    if (Peek().kind == Tok::End) Fail("unclosed dimension list");
    Emit8(s >= 0 ? s : 0);
  }
}

}  // namespace tailasm
