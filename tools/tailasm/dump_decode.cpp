/*
 * Writes image bytes as assembler text. DecodeStatement finds the row for an opcode and lets
 * WalkLayout drive a DecodeWalker, whose methods read operands through the shared Reader and
 * append their text. Expressions go to DecodeExpr, which can come back to statements through
 * DecodeContinuation, so a depth is handed down and checked to bound the recursion. Bytes that
 * cannot be described end in DecodeFail, leaving the Reader wherever it stopped, so a caller that
 * wants to fall back must keep the start position. DecodeContext brings in the names and labels
 * and collects jump targets.
 */
#include "dump_decode.h"

#include <cstring>

#include "image.h"
#include "tables.h"
#include "text_format.h"

namespace tailasm {
namespace {

// The text of one expression as DecodeExpr builds it. atom describes the last token read, so it
// counts only when tokens is 1: v1.3 stands alone, while the single token 'var 1 -2' still needs
// brackets.
struct ExprText {
  std::string body;
  int tokens = 0;
  bool atom = false;  // the single token is a short form that reads alone

  // As an E operand: a lone short form, or [ ... ].
  std::string Operand() const { return tokens == 1 && atom ? body : "[" + body + "]"; }
  // Inside the infix form, where a leading '-' would be an operator.
  std::string InfixOperand() const { return tokens == 1 && atom && body[0] != '-' ? body : "[" + body + "]"; }
};

ExprText DecodeExpr(Reader& r, DecodeContext& ctx, int depth);

std::string Num(int64_t v) { return std::to_string(v); }

// A type code as the text writes it: the object type's mnemonic, else the
// number.
std::string TypeText(int code) {
  std::string_view m = GetTables().objectTypes[static_cast<size_t>(code & 0xff)].mnemonic;
  return m.empty() ? Num(code) : std::string(m);
}

class DecodeWalker : public Walker {
 public:
  DecodeWalker(Reader& r, DecodeContext& ctx, int depth) : r_(r), ctx_(ctx), depth_(depth) {}
  std::string out;

  // Adds a space except after an opening bracket and before a closing bracket or comma: the pieces
  // (, v1.2, a comma, 3 and ) come out as (v1.2, 3).
  void Put(const std::string& s) {
    if (!out.empty() && out.back() != '(' && out.back() != '[' && out.back() != '{' && !s.empty() &&
        s[0] != ')' && s[0] != ']' && s[0] != '}' && s[0] != ',')
      out += ' ';
    out += s;
  }

  int Byte() override {
    int v = r_.U8();
    Put(Num(v));
    return v;
  }
  int TypeCode() override {
    int v = r_.U8();
    Put(TypeText(v));
    return v;
  }
  int Word() override {
    int v = static_cast<int16_t>(r_.U16());
    Put(Num(v));
    return v;
  }
  int UWord() override {
    int v = r_.U16();
    Put(Num(v));
    return v;
  }
  int64_t Dword() override {
    int32_t v = static_cast<int32_t>(r_.U32());
    Put(Num(v));
    return v;
  }
  int Marker() override { return Byte(); }
  void Float32() override {
    uint32_t b = r_.U32();
    float f;
    std::memcpy(&f, &b, 4);
    std::string s = FloatLiteral(f);  // "f32:..."
    Put(s.substr(4));
  }
  void Float64() override {
    uint32_t lo = r_.U32(), hi = r_.U32();
    uint64_t b = (static_cast<uint64_t>(hi) << 32) | lo;
    double d;
    std::memcpy(&d, &b, 8);
    std::string s = DoubleLiteral(d);
    Put(s.rfind("f64:", 0) == 0 ? s.substr(4) : s);
  }
  void Text16() override {
    int n = r_.U16();
    if (r_.end - r_.pos < static_cast<size_t>(n)) throw DecodeFail{};
    Put(QuoteText(std::string_view(reinterpret_cast<const char*>(r_.data + r_.pos), static_cast<size_t>(n))));
    r_.pos += static_cast<size_t>(n);
  }
  void Jump() override {
    int32_t off = static_cast<int32_t>(r_.U32());
    // The offset counts from the end of its own field, where pos already stands: a field at 100
    // holding -24 gives 104 - 24 = 80, printed as L80 if that label is known. 64-bit arithmetic
    // keeps the sum from overflowing.
    int64_t target = static_cast<int64_t>(r_.pos) + off;
    if (target >= 0 && target <= 0xffffffffLL) {
      // Recorded before the label test, so targets can be collected while labels is still null.
      if (ctx_.jumpTargets) ctx_.jumpTargets->push_back(static_cast<uint32_t>(target));
      if (ctx_.labels && ctx_.labels->count(static_cast<uint32_t>(target))) {
        Put(LabelName(static_cast<uint32_t>(target)));
        return;
      }
    }
    Put(off >= 0 ? "+" + Num(off) : Num(off));
  }
  void Addr() override {
    uint32_t a = r_.U32();
    if (ctx_.subNames) {
      auto it = ctx_.subNames->find(a);
      if (it != ctx_.subNames->end()) {
        Put(it->second);
        return;
      }
    }
    Put(Num(a));
  }
  void Expr() override { Put(DecodeExpr(r_, ctx_, depth_ + 1).Operand()); }
  void Dims() override {
    if (depth_ + 1 > kMaxDecodeDepth) throw DecodeFail{};
    Put("{");
    // A group is an expression, a marker byte m, a second expression if m is 9, then a byte s; an
    // absent s ends the list, so there is at least one group. Two groups with m 0 and s first 3,
    // then absent, give {(v1.1) s=3, (v1.2)}.
    for (int groups = 0;; ++groups) {
      if (groups > 0) Put(",");
      std::string group = "(" + DecodeExpr(r_, ctx_, depth_ + 1).InfixOperand();
      int m = r_.U8();
      if (m == 9) {
        group += " to " + DecodeExpr(r_, ctx_, depth_ + 1).InfixOperand() + ")";
      } else {
        group += ")";
        if (m != 0) group += " m=" + Num(m);
      }
      int s = r_.U8();
      if (s != kAbsentMarker && s != 0) group += " s=" + Num(s);
      Put(group);
      if (s == kAbsentMarker) break;
    }
    Put("}");
  }
  int Count() override { return r_.U8(); }
  void Args(int count) override {
    Put("(");
    for (int i = 0; i < count; ++i) {
      if (i > 0) Put(",");
      WalkArgument(*this);
    }
    Put(")");
  }
  int ArgKind() override {
    int k = r_.U8();
    if (IsReferenceKind(k)) {
      Put("ref");
      Put(TypeText(k));
    } else {
      Put("k" + Num(k));
    }
    return k;
  }
  int Guard() override {
    int m = r_.U8();
    if (m == kAbsentMarker) Put("_");
    else if (m != 0) Put("m=" + Num(m));
    return m;
  }
  void RepeatOpen() override { Put("{"); }
  bool RepeatNext(int index) override {
    int m = r_.U8();
    if (m == kAbsentMarker) {
      Put("}");
      return false;
    }
    if (index > 0) Put(",");
    if (m != 0) Put("m=" + Num(m));
    return true;
  }
  int Selector(int type, bool reader) override {
    int sel = r_.U8();
    SelectorInfo info = GetTables().Selector(type, sel, reader);
    Put(info.row ? info.name : Num(sel));
    return sel;
  }
  void ListOpen() override { Put("("); }
  void ListNext(int index) override {
    if (index > 0) Put(",");
  }
  void ListClose() override { Put(")"); }
  int LibraryArgKind(bool general) override {
    int k = r_.U8();
    if (IsLibraryReferenceKind(k, general)) {
      Put("ref");
      Put(TypeText(k));
    } else {
      Put("k" + Num(k));
    }
    return k;
  }
  int BuiltinCode() override {
    int c = r_.U8();
    const Row* row = GetTables().builtins.ByCode(c);
    Put(row ? std::string(row->mnemonic) : Num(c));
    return c;
  }

 protected:
  // Leaves WalkLayout by exception; the text written so far stays in out for DecodeStatement to
  // use as a prefix.
  void OnUnknown(bool) override { throw UnknownTail{}; }

 private:
  Reader& r_;
  DecodeContext& ctx_;
  int depth_;
};

std::string LiteralText(Reader& r, bool* atom) {
  *atom = true;
  int type = r.U8();
  switch (type) {
    case 0: {
      int n = r.U16();
      if (r.end - r.pos < static_cast<size_t>(n)) throw DecodeFail{};
      std::string s = QuoteText(std::string_view(reinterpret_cast<const char*>(r.data + r.pos), static_cast<size_t>(n)));
      r.pos += static_cast<size_t>(n);
      return s;
    }
    case 1: return "u8:" + Num(r.U8());
    case 2: return "i16:" + Num(static_cast<int16_t>(r.U16()));
    // Has no type prefix, so a negative value starts with '-': Operand gives -5 as it is,
    // InfixOperand gives [-5].
    case 3: return Num(static_cast<int32_t>(r.U32()));
    case 4: return "u16:" + Num(r.U16());
    case 5: return "l32:" + Num(static_cast<int32_t>(r.U32()));
    case 6: {
      uint32_t b = r.U32();
      float f;
      std::memcpy(&f, &b, 4);
      return FloatLiteral(f);
    }
    case 7: {
      uint32_t lo = r.U32(), hi = r.U32();
      uint64_t b = (static_cast<uint64_t>(hi) << 32) | lo;
      double d;
      std::memcpy(&d, &b, 8);
      return DoubleLiteral(d);
    }
    // Only the type is read here; what follows it is taken as further tokens by DecodeExpr.
    default: return "lit:" + Num(type);
  }
}

// The statements of a continuation block, up to the one that ends its
// activation (a nested continuation inside needs its own end first).
std::string DecodeContinuation(Reader& r, DecodeContext& ctx, int depth) {
  const Tables& t = GetTables();
  std::string s;
  // Counts nested continue marks still waiting for their end. With mark, end, end it goes to 1,
  // back to 0, and the second end closes the block.
  int open = 0;
  for (;;) {
    if (r.pos >= r.end) throw DecodeFail{};
    uint32_t start = static_cast<uint32_t>(r.pos);
    // Noted before the decoding, so the position stays in the list even if that throws.
    if (ctx.nestedStarts) ctx.nestedStarts->push_back(start);
    // insert reports false for a label written earlier, so with printedLabels set each one is
    // defined only once. Positions are offsets from r.data, which must be the start of the image
    // for them to match.
    if (ctx.labels && ctx.labels->count(start) && (!ctx.printedLabels || ctx.printedLabels->insert(start).second))
      s += LabelName(start) + ": ";
    StatementText st = DecodeStatement(r, ctx, depth + 1, true);
    s += st.text + " ";
    if (st.opcode == t.continueMark) {
      ++open;
    } else if (!st.raw && t.EndsActivation(st.opcode, st.subop)) {
      if (open == 0) break;
      --open;
    }
  }
  return s;
}

ExprText DecodeExpr(Reader& r, DecodeContext& ctx, int depth) {
  if (depth > kMaxDecodeDepth) throw DecodeFail{};
  const Tables& t = GetTables();
  ExprText e;
  for (;;) {
    int b = r.U8();
    if (b == t.endMark) break;
    std::string tok;
    bool atom = false;
    if (b == t.literalToken) {
      tok = LiteralText(r, &atom);
    } else if (b == t.variableToken) {
      int type = r.U8();
      int number = static_cast<int16_t>(r.U16());
      if (number >= 0) {
        tok = "v" + Num(type) + "." + Num(number);
        atom = true;
      } else {
        // The short form v1.3 is used only for numbers from 0 up; a negative one gets the long
        // form, as in var 1 -2.
        tok = "var " + Num(type) + " " + Num(number);
      }
    } else if (b == t.paramToken && r.end - r.pos >= 2 && (r.data[r.pos] <= 7 || r.data[r.pos] == 9)) {
      // The short form is for kinds 0 to 7 and 9 with both bytes present; otherwise the byte goes
      // on to the token rows, the operators and at last the # form.
      int kind = r.U8();
      tok = "p" + Num(kind) + "." + Num(r.U8());
      atom = true;
    } else if (const Row* row = t.tokens.ByCode(b)) {
      DecodeWalker w(r, ctx, depth);
      w.Put(std::string(row->mnemonic));
      try {
        WalkLayout(w, row->layout);
      } catch (const UnknownTail&) {
        // Turned into DecodeFail because DecodeStatement would take an UnknownTail from here for
        // the end of its own layout and keep a text that lacks this expression.
        throw DecodeFail{};
      }
      tok = std::move(w.out);
      if (t.HasContinuation(b) && r.pos < r.end && r.data[r.pos] == t.continueMark) {
        ++r.pos;
        tok += " continue { " + DecodeContinuation(r, ctx, depth) + "}";
      }
    } else if (const OperatorRow* op = t.operatorByCode[static_cast<size_t>(b)]) {
      tok = std::string(op->mnemonic);
    } else {
      uint8_t byte = static_cast<uint8_t>(b);
      tok = "#" + HexBytes(&byte, 1);
    }
    if (!e.body.empty()) e.body += ' ';
    e.body += tok;
    e.atom = atom;
    ++e.tokens;
  }
  return e;
}

}  // namespace

std::string LabelName(uint32_t pos) { return "L" + std::to_string(pos); }

StatementText DecodeStatement(Reader& r, DecodeContext& ctx, int depth, bool nested) {
  if (depth > kMaxDecodeDepth) throw DecodeFail{};
  const Tables& t = GetTables();
  StatementText st;
  st.opcode = r.U8();
  DecodeWalker w(r, ctx, depth);
  const Row* row = nullptr;
  if (st.opcode == t.keywordOpcode) {
    st.subop = r.U8();
    row = t.keywords.ByCode(st.subop);
    if (!row) {
      // Two bytes are used up and whatever follows them is left unread; neither raw nor
      // unknownTail is set.
      st.text = "keyword " + Num(st.subop);
      return st;
    }
  } else {
    row = t.statements.ByCode(st.opcode);
    if (!row) {
      uint8_t byte = static_cast<uint8_t>(st.opcode);
      st.text = ".bytes " + HexBytes(&byte, 1);
      st.raw = true;
      return st;
    }
  }
  w.Put(std::string(row->mnemonic));
  try {
    WalkLayout(w, row->layout);
  } catch (const UnknownTail&) {
    if (nested) throw DecodeFail{};
    // The text holds the operands read so far, and r.pos stands behind them.
    st.unknownTail = true;
  }
  st.text = std::move(w.out);
  return st;
}

std::map<uint32_t, std::string> SubroutineNames(const uint8_t* image, size_t size) {
  std::map<uint32_t, std::string> names;
  size_t pos = 0;
  // Stops at the first block of another kind, so a subroutine behind a resource gets no name here.
  while (pos < size && image[pos] == kSubroutineBlock && size - pos >= 5) {
    uint32_t n = image[pos + 1] | (image[pos + 2] << 8) | (image[pos + 3] << 16) |
                 (static_cast<uint32_t>(image[pos + 4]) << 24);
    // n counts its own four bytes, so less than 4 cannot be a block. With n = 14 at pos 0 the name
    // is sub1 and the next block starts at 15.
    if (n < 4 || n > size - pos - 1) break;
    uint32_t addr = static_cast<uint32_t>(pos + 1);
    names[addr] = "sub" + std::to_string(addr);
    pos += 1 + n;
  }
  return names;
}

std::string StatementLine(const uint8_t* image, size_t size, uint32_t pos,
                          const std::map<uint32_t, std::string>* subNames) {
  if (pos >= size) return "(past the end of the image)";
  Reader r{image, pos, size};
  // No labels are given, so jumps print as offsets.
  DecodeContext ctx;
  ctx.subNames = subNames;
  try {
    StatementText st = DecodeStatement(r, ctx, 0, false);
    return st.unknownTail ? st.text + " ..." : st.text;
  } catch (const DecodeFail&) {
    // Uses pos, since r may have moved on before the failure.
    return ".bytes " + HexBytes(image + pos, 1) + " ...";
  }
}

std::string DecodeDataItem(Reader& r, DecodeContext& ctx) {
  int tag = r.U8();
  if (tag == kDataTextTag) {
    int n = r.U16();
    if (r.end - r.pos < static_cast<size_t>(n)) throw DecodeFail{};
    std::string s = "text " + QuoteText(std::string_view(reinterpret_cast<const char*>(r.data + r.pos), static_cast<size_t>(n)));
    r.pos += static_cast<size_t>(n);
    return s;
  }
  return "item " + Num(tag) + " " + DecodeExpr(r, ctx, 1).Operand();
}

}  // namespace tailasm
