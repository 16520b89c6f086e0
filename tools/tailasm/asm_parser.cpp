// Tokens, operands and statements of the assembler.
#include <cstring>
#include <limits>

#include "asm_parser.h"
#include "image.h"
#include "layout_help.h"
#include "text_format.h"

namespace tailasm {

// Turns a list of lexed tokens into bytes appended to out. ParseStatement finds the row for a
// mnemonic, emits its code and lets WalkLayout drive an EncodeWalker, which reads operands through
// the Parser's methods and appends their encoding. Jumps and subroutine names may be used before
// they are defined: a zero field and a fixup are left behind, and Resolve patches them once labels
// and subs are filled. Errors are thrown as SourceError; SkipFailedStatement then resets pending_
// and rows and moves on to the next line. The token list must not be empty, because lookahead past
// its end yields the last token.
const Token& Parser::Peek(size_t ahead) const {
  size_t i = pos_ + ahead;
  if (i >= src_.tokens.size()) i = src_.tokens.size() - 1;  // the End token
  return src_.tokens[i];
}

const Token& Parser::Next() {
  // A number still waiting from a short form such as v3.5 must be taken by TakeTypedPair before
  // another token is consumed. Checking here catches operand readers that know nothing about
  // pairs.
  if (pending_.active) CheckNoPending();
  const Token& t = Peek();
  // The position stays on the last token, so reading at the end returns End again and again. Loops
  // that consume tokens therefore have to test for End themselves.
  if (pos_ + 1 < src_.tokens.size()) ++pos_;
  return t;
}

bool Parser::AtPunct(const char* p, size_t ahead) const {
  const Token& t = Peek(ahead);
  return t.kind == Tok::Punct && t.text == p;
}

bool Parser::AtIdent(const char* word, size_t ahead) const {
  const Token& t = Peek(ahead);
  return t.kind == Tok::Ident && t.text == word;
}

std::string Parser::Describe(const Token& t) {
  switch (t.kind) {
    case Tok::Newline: return "end of line";
    case Tok::End: return "end of file";
    case Tok::String: return "a string";
    case Tok::Hash: return "'#" + t.text + "'";
    default: {
      // The cast keeps bytes above 127 positive, so 0xE9 is reported as byte 233 and not as a
      // negative number. Empty text gives 0 here but is still printed as a pair of quotes, since
      // the size test below fails.
      unsigned char c = t.text.empty() ? 0 : static_cast<unsigned char>(t.text[0]);
      if (t.text.size() == 1 && (c < 32 || c >= 127)) return "byte " + std::to_string(c);
      return "'" + t.text + "'";
    }
  }
}

namespace {
// An error while a row's operands are read names the layout the row expects.
std::string WithLayout(const std::vector<Parser::RowContext>& rows, const std::string& message) {
  if (rows.empty()) return message;
  // The innermost row is the one whose operand is being read, so a selector row is named in
  // preference to the statement around it.
  const Parser::RowContext& r = rows.back();
  std::string name = "'" + std::string(r.row->mnemonic) + "'";
  // Only selector rows carry a type; rows pushed by RowScope leave it at -1 and are named by
  // mnemonic alone.
  if (r.type >= 0) {
    std::string_view typeName = GetTables().objectTypes[static_cast<size_t>(r.type)].mnemonic;
    name += std::string(" (") + (r.reader ? "reader " : "writer ") + std::to_string(r.selector) + " of " +
            (typeName.empty() ? std::to_string(r.type) : std::string(typeName)) + ")";
  }
  return message + "; " + name + " takes " + ExplainLayout(r.row->layoutText);
}
}  // namespace

void Parser::Fail(const std::string& message) const { FailAt(Peek(), message); }
void Parser::FailAt(const Token& t, const std::string& message) const {
  // Token columns count from 0 and reported columns from 1. The layout text is added while rows
  // still holds the context, before unwinding pops it.
  throw SourceError(t.line, static_cast<int>(t.column) + 1, WithLayout(rows, message));
}

// Throws unconditionally, so callers test pending_.active first.
void Parser::CheckNoPending() const {
  const Token& t = Peek();
  throw SourceError(t.line, static_cast<int>(t.column) + 1,
                    WithLayout(rows, "'" + pending_.text +
                                         "' stands for a type and a number, but no number operand follows the type here"));
}

// Reads one number, which may be half of a short form. With start set, v3.5 returns 3 at once and
// parks 5 in pending_; the next call returns 5 without consuming a token. Each half is checked
// against the range of the operand that takes it, so the second is not checked until then. Without
// start, a short form can be completed but not begun.
int Parser::TakeTypedPair(int64_t min, int64_t max, const char* what, bool start) {
  if (pending_.active) {
    // Cleared before the range check, so the number counts as used even when Fail throws.
    pending_.active = false;
    if (pending_.value < min || pending_.value > max)
      Fail(std::string(what) + " " + std::to_string(pending_.value) + " of '" + pending_.text + "' out of range " +
           std::to_string(min) + ".." + std::to_string(max));
    return pending_.value;
  }
  const Token& t = Peek();
  int a = 0, b = 0;
  if (start && t.kind == Tok::Ident &&
      (SplitTypedName(t.text, 'v', &a, &b) || SplitTypedName(t.text, 'a', &a, &b) ||
       SplitTypedName(t.text, 'p', &a, &b))) {
    if (a < min || a > max) Fail(std::string(what) + " " + std::to_string(a) + " of '" + t.text + "' out of range");
    pending_ = {true, b, t.text};
    ++pos_;  // Next() would see the pending number
    return a;
  }
  return static_cast<int>(ParseInt(min, max, what));
}

// Resynchronises after a caught error. The parser must be left at the start of a line with no
// state from the failed statement, or the next statement would report errors that are not its own.
void Parser::SkipFailedStatement(size_t from) {
  pending_.active = false;
  // RowScope pops its own row during unwinding, but rows pushed by BeginRow have no such guard and
  // would otherwise stay behind.
  rows.clear();
  // The failed statement may already have consumed its newline. Skipping to another one would then
  // drop a good line.
  for (size_t i = from; i < pos_ && i < src_.tokens.size(); ++i)
    if (src_.tokens[i].kind == Tok::Newline) return;  // the statement's line end is behind us
  while (Peek().kind != Tok::Newline && Peek().kind != Tok::End) ++pos_;
  if (Peek().kind == Tok::Newline) ++pos_;
}

void Parser::Expect(const char* punct, const char* context) {
  if (!AtPunct(punct)) Fail(std::string("expected '") + punct + "' " + context + ", found " + Describe(Peek()));
  Next();
}

bool Parser::AtLineEnd() const { return Peek().kind == Tok::Newline || Peek().kind == Tok::End; }

void Parser::ExpectLineEnd() {
  if (pending_.active) CheckNoPending();
  if (!AtLineEnd()) Fail("unexpected " + Describe(Peek()) + " at the end of the statement");
  if (Peek().kind == Tok::Newline) Next();
}

// Overwrites four bytes already emitted, lowest byte first, in the same order as Emit32. A
// negative value is stored in two's complement: -9 becomes F7 FF FF FF.
void Parser::Patch32(size_t at, int64_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.at(at + i) = static_cast<uint8_t>((u >> (8 * i)) & 0xff);
}

int64_t Parser::ParseInt(int64_t min, int64_t max, const char* what) {
  bool negative = false;
  const Token* t = &Peek();
  // The minus is a separate token and counts as a sign only when the number touches it, so "-5" is
  // read as a value while "- 5" fails.
  if (t->kind == Tok::Punct && t->text == "-" && Peek(1).kind == Tok::Number && !Peek(1).spaceBefore) {
    negative = true;
    Next();
    t = &Peek();
  }
  if (t->kind != Tok::Number) Fail(std::string("expected ") + what + ", found " + Describe(*t));
  auto v = ParseUnsigned(t->text);
  if (!v) Fail(std::string("'") + t->text + "' is not an integer (" + what + ")");
  const Token& tok = Next();
  // The magnitude is tested before the conversion to a signed type, which would otherwise wrap.
  // The error uses the saved token because the position has already moved past it.
  if (*v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) FailAt(tok, std::string(what) + " out of range");
  int64_t value = negative ? -static_cast<int64_t>(*v) : static_cast<int64_t>(*v);
  if (value < min || value > max)
    FailAt(tok, std::string(what) + " " + std::to_string(value) + " out of range " + std::to_string(min) + ".." +
                    std::to_string(max));
  return value;
}

// Emits a 32-bit jump field, either from a label or from a written offset. A written offset is
// stored as it stands, while a label's distance is worked out in Resolve.
void Parser::ParseJump() {
  const Token& t = Peek();
  if (t.kind == Tok::Ident) {
    // The fixup records out.size() before the placeholder is emitted, so it points at the field's
    // first byte.
    fixups.push_back({FixKind::Jump, out.size(), t.text, t.line, static_cast<int>(t.column) + 1});
    Next();
    Emit32(0);
    return;
  }
  bool negative = false;
  if (AtPunct("+") || AtPunct("-")) {
    negative = Next().text == "-";
  }
  // ParseInt accepts a minus of its own, so without this test "+-5" would pass as a doubled sign.
  if (Peek().kind != Tok::Number) Fail("expected a label or a jump offset such as +12, found " + Describe(Peek()));
  // The bound is one above the largest int32 so that -2147483648 can be written; +2147483648 gets
  // through here and is refused after the sign is applied.
  int64_t v = ParseInt(0, 0x80000000LL, "jump offset");
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) Fail("jump offset out of range");
  Emit32(v);
}

void Parser::ParseAddress() {
  const Token& t = Peek();
  // The @ is optional and is consumed only in front of a name; "@" before a number is left in
  // place and reported below.
  if (AtPunct("@") && Peek(1).kind == Tok::Ident) {
    Next();
  }
  const Token& n = Peek();
  if (n.kind == Tok::Ident) {
    fixups.push_back({FixKind::Address, out.size(), n.text, n.line, static_cast<int>(n.column) + 1});
    Next();
    Emit32(0);
    return;
  }
  if (t.kind != Tok::Number && !AtPunct("-"))
    Fail("expected a subroutine name or an address, found " + Describe(t));
  // Signed and unsigned spellings are both accepted, so -1 and 4294967295 give the same four
  // bytes, FF FF FF FF.
  Emit32(ParseInt(std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), "address"));
}

double Parser::ParseDoubleValue() {
  bool negative = false;
  if (AtPunct("-") && !Peek(1).spaceBefore) {
    negative = true;
    Next();
  }
  const Token& t = Peek();
  double v;
  if (t.kind == Tok::Ident && (t.text == "inf" || t.text == "nan")) {
    // Hex text is taken as the bit pattern of the value and not as an integer: 0x3FF0000000000000
    // reads as 1.0. This lets a value be written bit for bit. A leading minus is still applied
    // afterwards.
    v = t.text == "inf" ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else if (t.kind == Tok::Number && t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X')) {
    auto bits = ParseUnsigned(t.text);
    if (!bits) Fail("'" + t.text + "' is not a 64-bit pattern");
    uint64_t b = *bits;
    std::memcpy(&v, &b, 8);
  } else if (t.kind == Tok::Number) {
    auto d = ParseDouble(t.text);
    if (!d) Fail("'" + t.text + "' is not a number");
    v = *d;
  } else {
    Fail("expected a floating-point value, found " + Describe(t));
  }
  // The value token is consumed only after it has been converted, so the failures above point at
  // it.
  Next();
  return negative ? -v : v;
}

float Parser::ParseFloatValue() {
  bool negative = false;
  if (AtPunct("-") && !Peek(1).spaceBefore) {
    negative = true;
    Next();
  }
  const Token& t = Peek();
  float v;
  if (t.kind == Tok::Ident && (t.text == "inf" || t.text == "nan")) {
    v = t.text == "inf" ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
  } else if (t.kind == Tok::Number && t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X')) {
    auto bits = ParseUnsigned(t.text);
    // A pattern wider than 32 bits is refused, since the cast below would silently drop its upper
    // half. As an example, 0x3F800000 reads as 1.0.
    if (!bits || *bits > 0xffffffffu) Fail("'" + t.text + "' is not a 32-bit pattern");
    uint32_t b = static_cast<uint32_t>(*bits);
    std::memcpy(&v, &b, 4);
  } else if (t.kind == Tok::Number) {
    auto f = ParseFloat(t.text);
    if (!f) Fail("'" + t.text + "' is not a number");
    v = *f;
  } else {
    Fail("expected a floating-point value, found " + Describe(t));
  }
  Next();
  return negative ? -v : v;
}

// Hex digits may be lexed as a number or as an identifier, as with "10" and "ff", so both kinds
// are accepted. One digit alone is allowed; longer runs need an even length.
bool Parser::AtRawByte() const {
  const Token& t = Peek();
  return (t.kind == Tok::Number || t.kind == Tok::Ident) && IsHexText(t.text) &&
         (t.text.size() <= 2 || t.text.size() % 2 == 0);
}

void Parser::ParseRawBytes() {
  while (AtRawByte()) {
    AppendHexBytes(Next().text, out);
  }
  // The loop also stops at a hex run of odd length such as "abc", which gets its own message here.
  // Other tokens are left for the caller to judge.
  const Token& t = Peek();
  if ((t.kind == Tok::Number || t.kind == Tok::Ident) && IsHexText(t.text))
    Fail("raw bytes are written as pairs of hex digits, found '" + t.text + "'");
}

void Parser::DefineLabel(const Token& name) {
  // The label names the offset of the next byte to be emitted. emplace does not overwrite, so a
  // repeated name keeps its first offset and is reported.
  if (!labels.emplace(name.text, static_cast<uint32_t>(out.size())).second)
    FailAt(name, "label '" + name.text + "' defined twice");
}

void Parser::ParseStatement(bool inBraces) {
  const Token& t = Peek();
  if (t.kind != Tok::Ident) Fail("expected a statement, found " + Describe(t));
  if (AtPunct(":", 1)) {
    DefineLabel(t);
    Next();
    Next();
    // A label can be a jump target, so what came before it no longer tells how the code ends. No
    // line end is required after the colon, which lets a statement follow on the same line.
    last = LastStatement{};
    return;
  }
  const Tables& tables = GetTables();
  Next();
  LastStatement now;
  if (t.text == ".bytes") {
    ParseRawBytes();
    // The bytes are not decoded, so opcode and subop stay at -1 and raw tells users of last that
    // the statement is unknown.
    now.raw = true;
  } else if (const Row* row = tables.statements.ByMnemonic(t.text)) {
    // The scope stays open through ExpectLineEnd, so an error about surplus text also names the
    // operands the row takes.
    RowScope scope(*this, *row);
    Emit8(row->code);
    now.opcode = row->code;
    // With this spelling only the sub-op byte is read and no layout is walked, unlike the keyword
    // branch below, which finds the row by name and reads its operands.
    if (row->code == tables.keywordOpcode) {
      // A keyword statement spelt by its sub-op number.
      now.subop = static_cast<int>(ParseInt(0, 255, "keyword sub-op"));
      Emit8(now.subop);
    } else {
      EncodeWalker w(*this, true, row->mnemonic.data());
      WalkLayout(w, row->layout);
    }
    if (!inBraces) ExpectLineEnd();
  } else if (const Row* kw = tables.keywords.ByMnemonic(t.text)) {
    RowScope scope(*this, *kw);
    // A keyword takes two bytes, the shared keyword opcode and then its own code. The statement
    // table is searched first, so a mnemonic found in both tables is taken as a statement.
    Emit8(tables.keywordOpcode);
    Emit8(kw->code);
    now.opcode = tables.keywordOpcode;
    now.subop = kw->code;
    EncodeWalker w(*this, true, kw->mnemonic.data());
    WalkLayout(w, kw->layout);
    if (!inBraces) ExpectLineEnd();
  } else if (t.text[0] == '.') {
    FailAt(t, "directive '" + t.text + "' is not allowed here");
  } else {
    FailAt(t, "unknown mnemonic '" + t.text + "'");
  }
  // Inside braces ExpectLineEnd is not called, so a short form whose number was never taken has to
  // be caught here.
  if (pending_.active) CheckNoPending();
  if (!inBraces && now.raw) ExpectLineEnd();
  // Set only on success; a statement that throws leaves the previous value in place.
  last = now;
}

void Parser::ParseDataItem() {
  const Token& t = Peek();
  if (t.kind == Tok::Ident && t.text == ".bytes") {
    Next();
    ParseRawBytes();
  } else if (t.kind == Tok::Ident && t.text == "text") {
    Next();
    if (Peek().kind != Tok::String) Fail("expected a string after 'text', found " + Describe(Peek()));
    const std::string& s = Next().text;
    if (s.size() > 0xffff) Fail("a text item holds at most 65535 bytes");
    Emit8(kDataTextTag);
    // The length precedes the bytes, low byte first, with no terminator: after the tag, "ab" gives
    // 02 00 61 62. The 16-bit field is the reason for the limit above.
    Emit16(static_cast<int>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  } else if (t.kind == Tok::Ident && t.text == "item") {
    Next();
    Emit8(static_cast<int>(ParseInt(0, 255, "item tag")));
    ParseE();
  } else {
    Fail("expected a data item (text, item or .bytes), found " + Describe(t));
  }
  ExpectLineEnd();
}

// Must run after the labels and subroutine names are complete. With an error list, all fixups are
// tried and the unresolved ones keep their zero field; without one, the first unknown name throws.
void Parser::Resolve(std::vector<SourceError>* errors) {
  for (const Fixup& f : fixups) {
    std::string missing;
    if (f.kind == FixKind::Jump) {
      auto it = labels.find(f.name);
      // A jump is relative to the end of its own four-byte field. With the field at 10, a label at
      // 20 stores 20 - 14 = 6 and a label at 5 stores -9.
      if (it != labels.end()) Patch32(f.at, static_cast<int64_t>(it->second) - static_cast<int64_t>(f.at + 4));
      else missing = "unknown label '" + f.name + "'";
    } else {
      // knownSubs replaces subs when it is set; the two maps are not merged. The stored address is
      // the map's value as it stands, not a distance.
      const std::map<std::string, uint32_t>& names = knownSubs ? *knownSubs : subs;
      auto it = names.find(f.name);
      if (it != names.end()) Patch32(f.at, it->second);
      else missing = "unknown subroutine '" + f.name + "'";
    }
    if (missing.empty()) continue;
    SourceError e(f.line, f.column, missing);
    if (!errors) throw e;
    errors->push_back(e);
  }
}

// ---- EncodeWalker ----

int EncodeWalker::Byte() {
  // May begin a short form: for v3.5 this emits 3, and the 5 waits for the next operand read by
  // Byte or Word.
  int v = p_.TakeTypedPair(0, 255, "byte operand", true);
  p_.Emit8(v);
  return v;
}

int EncodeWalker::TypeCode() {
  const Token& t = p_.Peek();
  if (t.kind == Tok::Ident) {
    // Object type names are tried first, so a name in the table wins over a short form. A short
    // form then falls through to Byte, which splits it again and parks the number.
    int code = GetTables().ObjectTypeByMnemonic(t.text);
    if (code >= 0) {
      p_.Next();
      p_.Emit8(code);
      return code;
    }
    int a, b;
    if (!SplitTypedName(t.text, 'v', &a, &b) && !SplitTypedName(t.text, 'a', &a, &b) &&
        !SplitTypedName(t.text, 'p', &a, &b))
      p_.Fail("'" + t.text + "' is not an object type");
  }
  return Byte();
}

int EncodeWalker::Word() {
  // May take the number parked by a short form but not begin one. The range covers signed and
  // unsigned spellings.
  int v = p_.TakeTypedPair(-32768, 65535, "16-bit operand", false);
  p_.Emit16(v);
  // The walk gets the value as a signed 16-bit number however it was written: 65535 is emitted as
  // FF FF and returned as -1.
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}

int EncodeWalker::UWord() {
  // Reads through ParseInt and not TakeTypedPair, so a number still waiting from a short form is
  // an error here.
  int v = static_cast<int>(p_.ParseInt(0, 65535, "unsigned 16-bit operand"));
  p_.Emit16(v);
  return v;
}

int64_t EncodeWalker::Dword() {
  int64_t v = p_.ParseInt(std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), "32-bit operand");
  p_.Emit32(v);
  // Sign-extends the stored 32 bits, so 4294967295 is returned as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

int EncodeWalker::Marker() {
  int v = static_cast<int>(p_.ParseInt(0, 255, "marker byte"));
  p_.Emit8(v);
  return v;
}

void EncodeWalker::Float32() {
  float f = p_.ParseFloatValue();
  uint32_t b;
  std::memcpy(&b, &f, 4);
  p_.Emit32(b);
}

void EncodeWalker::Float64() {
  double d = p_.ParseDoubleValue();
  uint64_t b;
  std::memcpy(&b, &d, 8);
  // Low half first, which together with Emit32 gives eight little-endian bytes: 1.0 becomes 00 00
  // 00 00 00 00 F0 3F.
  p_.Emit32(static_cast<uint32_t>(b));
  p_.Emit32(static_cast<uint32_t>(b >> 32));
}

void EncodeWalker::Text16() {
  if (p_.Peek().kind != Tok::String) p_.Fail("expected a string, found " + Parser::Describe(p_.Peek()));
  const std::string& s = p_.Next().text;
  if (s.size() > 0xffff) p_.Fail("a text literal holds at most 65535 bytes");
  p_.Emit16(static_cast<int>(s.size()));
  p_.out.insert(p_.out.end(), s.begin(), s.end());
}

// Reserves the count byte and returns its offset in out, not a count. Args fills it in once the
// arguments have been read, since their number is not known before.
int EncodeWalker::Count() {
  int at = static_cast<int>(p_.out.size());
  p_.Emit8(0);
  return at;
}

void EncodeWalker::Args(int countHandle) {
  // Arguments can contain further argument lists, so the depth is limited here before the
  // recursion goes on.
  Parser::Nest nest(p_);
  p_.Expect("(", "to open the argument list");
  int n = 0;
  for (;;) {
    // Commas between arguments are optional, and one before the closing parenthesis is accepted; a
    // comma before the first argument is not skipped.
    if (n > 0 && p_.AtPunct(",")) p_.Next();
    if (p_.AtPunct(")")) {
      p_.Next();
      break;
    }
    if (p_.Peek().kind == Tok::End) p_.Fail("unclosed argument list");
    // The count has to fit the single byte reserved by Count.
    if (++n > 255) p_.Fail("more than 255 arguments");
    WalkArgument(*this);
  }
  p_.out.at(static_cast<size_t>(countHandle)) = static_cast<uint8_t>(n);
}

int EncodeWalker::ArgKind() {
  const Token& t = p_.Peek();
  if (t.kind == Tok::Ident && t.text == "ref") {
    p_.Next();
    // Kept so that a wrong kind is reported at the kind itself, which RefKind has consumed by
    // then.
    const Token& kt = p_.Peek();
    int k = RefKind();
    if (!IsReferenceKind(k))
      p_.FailAt(kt, "kind " + std::to_string(k) + " is passed by value; write k" + std::to_string(k) + " EXPR");
    p_.Emit8(k);
    return k;
  }
  if (t.kind == Tok::Ident && t.text.size() >= 2 && t.text[0] == 'k') {
    auto v = ParseUnsigned(std::string_view(t.text).substr(1));
    if (v && t.text[1] >= '0' && t.text[1] <= '9') {
      if (*v > 255) p_.Fail("argument kind out of range 0..255");
      int k = static_cast<int>(*v);
      // The spelling must match how the kind is passed: "ref" for reference kinds, kN for the
      // rest. A mismatch is refused, because the text after it would be of the wrong form.
      if (IsReferenceKind(k))
        p_.Fail("kind " + std::to_string(k) + " is passed by reference; write ref " + std::to_string(k) + " INDEX ...");
      p_.Next();
      p_.Emit8(k);
      return k;
    }
  }
  p_.Fail("expected an argument (kN EXPR or ref K INDEX ...), found " + Parser::Describe(t));
}

// Emits nothing; the callers check the kind first and then write the byte.
int EncodeWalker::RefKind() {
  const Token& t = p_.Peek();
  if (t.kind == Tok::Ident) {
    int code = GetTables().ObjectTypeByMnemonic(t.text);
    if (code < 0) p_.Fail("'" + t.text + "' is not an object type");
    p_.Next();
    return code;
  }
  return static_cast<int>(p_.ParseInt(0, 255, "argument kind"));
}

int EncodeWalker::ExplicitMarker(const char* letter) {
  // Looks two tokens ahead, so an operand that merely starts with the same name is left untouched.
  // Like RefKind, it emits nothing.
  if (!p_.AtIdent(letter) || !p_.AtPunct("=", 1)) return -1;
  p_.Next();
  p_.Next();
  return static_cast<int>(p_.ParseInt(0, 255, "marker byte"));
}

int EncodeWalker::Guard() {
  // "_" stands for an operand that is left out and emits just the absent marker. A present operand
  // gets marker 0 unless m=N gives another, so m=4 emits 04 ahead of it.
  if (p_.AtIdent("_")) {
    p_.Next();
    p_.Emit8(kAbsentMarker);
    return kAbsentMarker;
  }
  int m = ExplicitMarker("m");
  if (m == kAbsentMarker) p_.Fail("m=11 marks an absent operand; write _");
  if (m < 0) m = 0;
  p_.Emit8(m);
  return m;
}

void EncodeWalker::RepeatOpen() { p_.Expect("{", "to open the list"); }

// Writes a marker before each item and the absent marker at the closing brace. Two items thus give
// 00, item, 00, item, end marker. That is why an explicit marker equal to the end marker is
// refused: it would close the list early.
bool EncodeWalker::RepeatNext(int index) {
  if (index > 0 && p_.AtPunct(",")) p_.Next();
  if (p_.AtPunct("}")) {
    p_.Next();
    p_.Emit8(kAbsentMarker);
    return false;
  }
  if (p_.Peek().kind == Tok::End) p_.Fail("unclosed list");
  if (index >= 1000000) p_.Fail("list too long");
  int m = ExplicitMarker("m");
  if (m == kAbsentMarker) p_.Fail("m=11 ends the list; write '}'");
  if (m < 0) m = 0;
  p_.Emit8(m);
  return true;
}

int EncodeWalker::BuiltinCode() {
  const Token& t = p_.Peek();
  int code;
  if (t.kind == Tok::Ident) {
    const Row* row = GetTables().builtins.ByMnemonic(t.text);
    if (!row) p_.Fail("unknown built-in function '" + t.text + "'");
    p_.Next();
    code = row->code;
  } else {
    code = static_cast<int>(p_.ParseInt(0, 255, "function code"));
  }
  p_.Emit8(code);
  return code;
}

int EncodeWalker::Selector(int type, bool reader) {
  const Token& t = p_.Peek();
  const Tables& tables = GetTables();
  int sel;
  if (t.kind == Tok::Ident) {
    // The same name is looked up per type and per side, so type must already have been read. A
    // selector written as a number skips the lookup and is only held to one byte.
    sel = tables.SelectorByName(type, t.text, reader);
    if (sel < 0)
      p_.Fail("type " + std::to_string(type) + " has no " + (reader ? "reader" : "writer") + " selector '" + t.text + "'");
    p_.Next();
  } else {
    sel = static_cast<int>(p_.ParseInt(0, 255, "selector"));
  }
  p_.Emit8(sel);
  return sel;
}

void EncodeWalker::BeginRow(const Row& row, int type, int selector, bool reader) {
  // Stores the address of row, which therefore has to stay valid until EndRow.
  p_.rows.push_back({&row, type, selector, reader});
}

void EncodeWalker::EndRow() {
  if (!p_.rows.empty()) p_.rows.pop_back();
}

void EncodeWalker::ListOpen() {
  p_.Expect("(", "to open the argument list");
  listCount_ = 0;
}

// Here the count was given before the list, unlike in Args, so the text has to match it. With a
// count of 2 and one argument written, index 1 finds ')' where a comma must be, and parsing fails.
void EncodeWalker::ListNext(int index) {
  if (index > 0) {
    if (!p_.AtPunct(",")) p_.Fail("the count byte gives more arguments than are written; expected ','");
    p_.Next();
  }
  if (p_.AtPunct(")")) p_.Fail("the count byte gives more arguments than are written");
  listCount_ = index + 1;
}

void EncodeWalker::ListClose() {
  // Anything but ')' means more was written than the count announced. listCount_ is the number of
  // arguments begun, or 0 if ListNext was not called.
  if (!p_.AtPunct(")"))
    p_.Fail("the count byte gives " + std::to_string(listCount_) + " arguments; expected ')'");
  p_.Next();
}

int EncodeWalker::LibraryArgKind(bool general) {
  const Token& t = p_.Peek();
  if (t.kind == Tok::Ident && t.text == "ref") {
    p_.Next();
    const Token& kt = p_.Peek();
    int k = RefKind();
    // Which kinds are references depends on general, so the same kind can be valid in one form of
    // the call and refused in the other.
    if (!IsLibraryReferenceKind(k, general))
      p_.FailAt(kt, general ? "kinds below 30 take an expression; write k" + std::to_string(k) + " EXPR"
                            : std::string("the short form (count 0..2) has no reference arguments"));
    p_.Emit8(k);
    return k;
  }
  if (t.kind == Tok::Ident && t.text.size() >= 2 && t.text[0] == 'k' && t.text[1] >= '0' && t.text[1] <= '9') {
    auto v = ParseUnsigned(std::string_view(t.text).substr(1));
    if (v) {
      if (*v > 255) p_.Fail("argument kind out of range 0..255");
      int k = static_cast<int>(*v);
      if (IsLibraryReferenceKind(k, general))
        p_.Fail("kind " + std::to_string(k) + " takes a record or object number; write ref " + std::to_string(k) +
                " NUMBER");
      p_.Next();
      p_.Emit8(k);
      return k;
    }
  }
  p_.Fail("expected a library argument (kN EXPR or ref K NUMBER), found " + Parser::Describe(t));
}

void EncodeWalker::OnUnknown(bool whole) {
  // Within an expression nothing is read here, so .bytes is accepted only for a statement's
  // operands.
  if (!statementLevel_) return;  // inside [ ], #NN bytes follow as tokens
  if (p_.AtIdent(".bytes")) {
    p_.Next();
    p_.ParseRawBytes();
    return;
  }
  // Only a row marked as whole insists on .bytes; otherwise its absence adds no bytes and is no
  // error.
  if (whole)
    p_.Fail(std::string("the operands of '") + mnemonic_ + "' are not known to the tables; write them as " +
            mnemonic_ + " .bytes ...");
}

}  // namespace tailasm
