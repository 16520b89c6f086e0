#include "program_gen.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "tailasm/layout.h"
#include "tailasm/tables.h"

namespace tailrun::fuzz {

namespace {

using tailasm::GetTables;
using tailasm::Row;
using tailasm::Tables;

// Every scalar type has numbers 0 .. kNumbers - 1 declared, every type
// arrays 0 (one dimension, 0 to 4) and 1 (1 to 2 by 0 to 2).
constexpr int kNumbers = 4;
constexpr int kArrays = 2;
// Where the image stops growing: statements and expressions after it are
// the smallest of their kind.
constexpr size_t kSoftSize = 6000;
constexpr int kMaxExprDepth = 6;
constexpr int kMaxBlockDepth = 3;

int Code(const tailasm::RowTable& t, std::string_view name) {
  const Row* r = t.ByName(name);
  return r ? r->code : -1;
}

// The codes the builder writes by hand, found in the tables by their
// handler names.
struct Codes {
  int let, letElement, letParam, result, endSub, keyword;
  int kwDim, kwIf, kwGoto, kwFor, kwNext, kwCall, kwPrint, kwDoEvents, kwExitSub;
  int tokVar, tokLit, tokElem, tokParam, tokCall, tokBuiltin, endMark;
  int record, recordElement, object, tokRecordField, tokRecordArrayField, tokProperty, fnLength;
  // The object types declared, and the selectors the builder picks for
  // them: those a program uses in its loops, by name (files, memory
  // addresses and other objects stay out).
  static constexpr int kStringList = 74, kMemoryStream = 47;
  std::vector<int> listWriters, listReaders, streamWriters, streamReaders;
  std::vector<int> treeOps;  // the operators the decoded trees build, negation last
  std::vector<int> compareOps, bitwiseOps;
  int addOp = -1, mulOp = -1, negateOp = -1;
  std::vector<const Row*> statementRows;  // every other row, walked from its layout
  Codes() {
    const Tables& t = GetTables();
    let = Code(t.statements, "op_let");
    letElement = Code(t.statements, "op_let_element");
    letParam = Code(t.statements, "op_let_param");
    result = Code(t.statements, "op_result");
    endSub = Code(t.statements, "op_end_sub");
    keyword = t.keywordOpcode;
    kwDim = Code(t.keywords, "kw_dim");
    kwIf = Code(t.keywords, "kw_if");
    kwGoto = Code(t.keywords, "kw_goto");
    kwFor = Code(t.keywords, "kw_for");
    kwNext = Code(t.keywords, "kw_next");
    kwCall = Code(t.keywords, "kw_call");
    kwPrint = Code(t.keywords, "kw_print");
    kwDoEvents = Code(t.keywords, "kw_doevents");
    kwExitSub = Code(t.keywords, "kw_exit_sub");
    tokVar = t.variableToken;
    tokLit = t.literalToken;
    tokElem = t.elementToken;
    tokParam = t.paramToken;
    tokCall = Code(t.tokens, "TokCallFunction");
    tokBuiltin = t.builtinToken;
    endMark = t.endMark;
    record = Code(t.statements, "op_record");
    recordElement = Code(t.statements, "op_record_element");
    object = Code(t.statements, "op_object");
    tokRecordField = Code(t.tokens, "TokRecordField");
    tokRecordArrayField = Code(t.tokens, "TokRecordArrayField");
    tokProperty = Code(t.tokens, "TokObjectProperty");
    fnLength = Code(t.builtins, "FnLength");
    auto selectors = [&t](std::vector<int>& into, int type, bool reader, std::initializer_list<std::string_view> names) {
      for (std::string_view name : names)
        if (int sel = t.SelectorByName(type, name, reader); sel >= 0) into.push_back(sel);
    };
    selectors(listWriters, kStringList, false,
              {"Item", "Item", "AddItems", "Insert", "DelItems", "Exchange", "Clear", "Sorted", "Duplicates", "Sort",
               "Text", "Split", "Join", "IndexOf"});
    selectors(listReaders, kStringList, true, {"Item", "Item", "ItemCount", "IndexOf", "Text", "Sorted", "Join"});
    selectors(streamWriters, kMemoryStream, false,
              {"WriteNum", "WriteNum", "Position", "Position", "WriteStr", "Seek", "Size", "SetSize", "Clear",
               "WriteLine", "WriteBinStr", "WriteField", "ReadField"});
    selectors(streamReaders, kMemoryStream, true,
              {"ReadNum", "ReadNum", "Position", "Size", "ReadStr", "ReadLine", "LineCount", "ReadBinStr"});
    for (std::string_view m : {"add", "sub", "mul", "div", "eq", "ne", "gt", "lt", "ge", "le", "and", "or", "xor",
                               "mod", "neg"})
      if (const tailasm::OperatorRow* op = t.OperatorByMnemonic(m)) treeOps.push_back(op->code);
    for (std::string_view m : {"eq", "ne", "gt", "lt", "ge", "le"}) compareOps.push_back(t.OperatorByMnemonic(m)->code);
    for (std::string_view m : {"and", "or", "xor"}) bitwiseOps.push_back(t.OperatorByMnemonic(m)->code);
    addOp = t.OperatorByMnemonic("add")->code;
    mulOp = t.OperatorByMnemonic("mul")->code;
    negateOp = t.negateOp;
    // Rows that end an activation or open a continuation block change the
    // shape of the code around them; the builder writes those itself.
    for (const auto* table : {&t.keywords, &t.statements})
      for (const Row& r : table->rows()) {
        const bool keywordRow = table == &t.keywords;
        const int opcode = keywordRow ? keyword : r.code;
        if (!keywordRow && r.code == keyword) continue;
        if (opcode == t.continueMark || t.EndsActivation(opcode, keywordRow ? r.code : -1)) continue;
        statementRows.push_back(&r);
      }
  }
  bool IsKeywordRow(const Row* r) const {
    const auto& rows = GetTables().keywords.rows();
    return r >= rows.data() && r < rows.data() + rows.size();
  }
};

const Codes& C() {
  static const Codes codes;
  return codes;
}

class Builder : public tailasm::Walker {
 public:
  Builder(Choices& in, bool doEvents) : in_(in), doEvents_(doEvents) {}

  GeneratedProgram Build() {
    GeneratedProgram g;
    const int functions = in_.Pick(4);
    for (int f = 0; f < functions; ++f) Function();
    Data();
    Declarations();
    const int n = 1 + in_.Pick(12);
    for (int i = 0; i < n && !Full() && !in_.Empty(); ++i) Statement(0);
    CallEveryFunction();
    // The end of the image reads the last values, so that a difference in
    // them shows in the output as well as in the storage.
    Print();
    g.image.swap(out_);
    g.subs.swap(subs_);
    return g;
  }

  // The walker for the rows walked from their layouts.
  int Byte() override {
    static const int kBytes[] = {0, 1, 2, 3, 7, 9, 11, 0, 1, 5};
    const int v = in_.Pick(8) ? kBytes[in_.Pick(10)] : in_.Byte();
    E8(v);
    return v;
  }
  int Word() override {
    const int v = in_.Pick(8) ? in_.Pick(kNumbers) : in_.Pick(2) ? -1 : static_cast<int16_t>(in_.Byte() * 131);
    E16(v);
    return v;
  }
  int UWord() override {
    const int v = in_.Pick(4);
    E16(v);
    return v;
  }
  int64_t Dword() override {
    const int32_t v = in_.Pick(4) ? in_.Pick(16) : static_cast<int32_t>(in_.Byte()) << 20;
    E32(static_cast<uint32_t>(v));
    return v;
  }
  // Lists that go on until a marker 11 end once the choices run out or the
  // image is full.
  int Marker() override {
    const int v = in_.Empty() || Full() || in_.Pick(3) ? tailasm::kAbsentMarker : in_.Pick(4);
    E8(v);
    return v;
  }
  void Float32() override {
    const float f = static_cast<float>(in_.Pick(64)) / 4;
    uint32_t b;
    std::memcpy(&b, &f, 4);
    E32(b);
  }
  void Float64() override { F64(Number()); }
  void Text16() override {
    static const char* const kTexts[] = {"", "a", "12", "-3.5", "ab\r\ncd", "0x1F", "x y z", "1e400"};
    const std::string_view s = kTexts[in_.Pick(8)];
    E16(static_cast<int>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void Jump() override { E32(0); }
  void Addr() override { E32(subs_.empty() ? 0 : subs_[static_cast<size_t>(in_.Pick(static_cast<int>(subs_.size())))]); }
  void Expr() override {
    if (smallExprs_ && in_.Pick(4)) return SmallOperand();
    Expression(0);
  }
  void Dims() override {
    Literal(1 + in_.Pick(4));
    E8(C().endMark);
    E8(0);
    E8(C().endMark);
  }
  int Count() override {
    E8(0);
    return static_cast<int>(out_.size() - 1);
  }
  void Args(int handle) override {
    const int n = in_.Pick(4);
    for (int i = 0; i < n; ++i) tailasm::WalkArgument(*this);
    out_[static_cast<size_t>(handle)] = static_cast<uint8_t>(n);
  }
  int ArgKind() override {
    static const int kKinds[] = {7, 3, 5, 6, 1, 2, 4, 0, 7, 3, 9, 13};
    const int k = kKinds[in_.Pick(12)];
    E8(k);
    return k;
  }
  int Guard() override {
    const int m = in_.Pick(2) ? tailasm::kAbsentMarker : 0;
    E8(m);
    return m;
  }
  void RepeatOpen() override { repeat_.push_back(in_.Pick(3)); }
  bool RepeatNext(int index) override {
    if (index >= repeat_.back()) {
      repeat_.pop_back();
      E8(tailasm::kAbsentMarker);
      return false;
    }
    E8(0);
    return true;
  }
  int BuiltinCode() override {
    const auto& rows = GetTables().builtins.rows();
    const int code = rows[static_cast<size_t>(in_.Pick(static_cast<int>(rows.size())))].code;
    E8(code);
    return code;
  }
  void ListOpen() override {}
  void ListNext(int) override {}
  void ListClose() override {}
  int LibraryArgKind(bool) override {
    const int k = in_.Pick(2) ? 7 : 3;
    E8(k);
    return k;
  }
  // The declared string list and memory stream take their selectors from
  // the builder's lists mostly; any other type, any byte.
  int Selector(int type, bool reader) override {
    const std::vector<int>* from = nullptr;
    if (type == Codes::kStringList) from = reader ? &C().listReaders : &C().listWriters;
    if (type == Codes::kMemoryStream) from = reader ? &C().streamReaders : &C().streamWriters;
    if (!from || from->empty() || in_.Pick(16) == 0) return Byte();
    const int sel = (*from)[static_cast<size_t>(in_.Pick(static_cast<int>(from->size())))];
    E8(sel);
    return sel;
  }

 protected:
  void OnUnknown(bool) override {}

 private:
  Choices& in_;
  bool doEvents_;
  bool inFunction_ = false;
  bool noCalls_ = false;  // the tree being built must stay pure (no calls)
  std::vector<uint8_t> out_;
  std::vector<uint32_t> subs_;
  std::vector<int> repeat_;
  struct Counter {
    int type, number;
  };
  std::vector<Counter> counters_;  // of the loops around the statement being built
  // The field types of record 0 and of record array 0 (0 to 4), as declared.
  std::vector<int> scalarFields_, arrayFields_;
  bool smallExprs_ = false;  // operands of an object's row: small values mostly

  bool Full() const { return out_.size() > kSoftSize; }
  void E8(int v) { out_.push_back(static_cast<uint8_t>(v)); }
  void E16(int v) {
    E8(v & 0xff);
    E8((v >> 8) & 0xff);
  }
  void E32(uint32_t v) {
    for (int i = 0; i < 4; ++i) E8(static_cast<int>((v >> (8 * i)) & 0xff));
  }
  void F64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    E32(static_cast<uint32_t>(b));
    E32(static_cast<uint32_t>(b >> 32));
  }
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void Keyword(int code) {
    E8(C().keyword);
    E8(code);
  }

  double Number() {
    static const double kNumbersOf[] = {0,    1,    -1,   2,     0.5,    -2.5,        3,      10,
                                        255,  256,  -129, 65535, 1e9,    2147483647.0, -2147483648.0, 4294967296.0,
                                        1e300, -1e300, 0.1, 1.5, 2.5,   -0.5,        7,      100};
    return kNumbersOf[in_.Pick(24)];
  }

  // Storage types: the numeric ones most, 7 and 3 (which the decoded form
  // reads in place) more than the rest.
  int NumericType() {
    static const int kTypes[] = {7, 3, 7, 3, 1, 2, 4, 5, 6, 5};
    return kTypes[in_.Pick(10)];
  }
  int AnyType() { return in_.Pick(5) ? NumericType() : in_.Pick(3) == 0 ? 0 : in_.Pick(2) ? 8 : 9; }
  // A declared number mostly; sometimes one that is not (beyond the pool,
  // or negative).
  int VarNumber() {
    if (in_.Pick(24)) return in_.Pick(kNumbers);
    static const int kOthers[] = {kNumbers, 40, -1, 32767};
    return kOthers[in_.Pick(4)];
  }
  int ArrayNumber() {
    if (in_.Pick(12)) return in_.Pick(kArrays);
    static const int kOthers[] = {kArrays, -1, 300, 4095};
    return kOthers[in_.Pick(4)];
  }

  // A number as the 32-bit integer it is nearest to, within 32 bits.
  static int32_t Whole(double v) {
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(v);
  }

  void Literal(double v) {
    E8(C().tokLit);
    if (v == Whole(v)) {
      E8(3);
      E32(static_cast<uint32_t>(Whole(v)));
    } else {
      E8(7);
      F64(v);
    }
  }

  // A literal of any of its forms.
  void AnyLiteral() {
    E8(C().tokLit);
    static const int kKinds[] = {3, 7, 1, 5, 7, 3, 0, 2, 4, 6};
    const int kind = kKinds[in_.Pick(10)];
    E8(kind);
    const double v = Number();
    switch (kind) {
      case 0: Text16(); break;
      case 1: E8(Whole(v) & 0xff); break;
      case 2: case 4: E16(Whole(v) & 0xffff); break;
      case 3: case 5: E32(static_cast<uint32_t>(Whole(v))); break;
      case 6: Float32(); break;
      default: F64(v); break;
    }
  }

  void Variable(int type, int number) {
    E8(C().tokVar);
    E8(type);
    E16(number);
  }

  void Parameter() {
    E8(C().tokParam);
    static const int kKinds[] = {7, 3, 5, 6, 1, 2, 4, 7, 3, 0};
    E8(kKinds[in_.Pick(10)]);
    E8(in_.Pick(8) ? in_.Pick(4) : in_.Pick(2) ? 10 : 11);
  }

  // S: the count, then one expression per subscript; a lone 32-bit scalar
  // often, as loops index arrays.
  void Subscripts(int count) {
    E8(count == 1 && in_.Pick(4) == 0 ? 0 : count);
    for (int s = 0; s < (count == 0 ? 1 : count); ++s) {
      if (in_.Pick(2)) {
        Variable(3, in_.Pick(kNumbers));
        E8(C().endMark);
      } else {
        Expression(kMaxExprDepth - 2);
      }
    }
  }

  void Element() {
    E8(C().tokElem);
    const int array = ArrayNumber();
    E8(in_.Pick(8) ? NumericType() : AnyType());
    E16(array);
    Subscripts(array == 1 ? 2 : in_.Pick(10) ? 1 : 1 + in_.Pick(3));
  }

  // R: each argument's kind, then its value.
  void Arguments(int count) {
    for (int k = 0; k < count; ++k) {
      const int kind = in_.Pick(6) ? NumericType() : 0;
      E8(kind);
      Expression(kMaxExprDepth - 2);
    }
  }

  void CallFunction() {
    E8(C().tokCall);
    static const int kResults[] = {7, 3, 7, 5, 0, 9};
    E8(kResults[in_.Pick(6)]);
    const int n = in_.Pick(4);
    E8(n);
    Addr();
    Arguments(n);
  }

  // A token of any row, its operands walked from its layout; false (and
  // nothing written) when the layout is not fully described.
  bool AnyToken(const Row& row) {
    const size_t mark = out_.size();
    E8(row.code);
    stopped = false;
    tailasm::WalkLayout(*this, row.layout);
    if (!stopped) return true;
    stopped = false;
    out_.resize(mark);
    return false;
  }

  void Leaf() {
    switch (in_.Pick(12)) {
      case 0: case 1: case 2: {
        const int type = in_.Pick(8) ? NumericType() : AnyType();
        Variable(type, VarNumber());
        break;
      }
      case 3: case 4: case 5: AnyLiteral(); break;
      case 6: case 7:
        if (inFunction_ || in_.Pick(8) == 0) Parameter();
        else AnyLiteral();
        break;
      case 8: Element(); break;
      case 10: RecordRead(); break;
      case 11: ObjectRead(); break;
      default: Literal(Number()); break;
    }
  }

  void Value(int depth) {
    if (depth >= kMaxExprDepth || Full()) return Leaf();
    const Codes& c = C();
    const Tables& t = GetTables();
    switch (in_.Pick(16)) {
      case 6: case 7: case 8: case 9: case 10: {
        Value(depth + 1);
        Value(depth + 1);
        if (in_.Pick(4)) {
          E8(c.treeOps[static_cast<size_t>(in_.Pick(static_cast<int>(c.treeOps.size())))]);
        } else {
          E8(t.operators[static_cast<size_t>(in_.Pick(static_cast<int>(t.operators.size())))].code);
        }
        break;
      }
      case 11:
        Value(depth + 1);
        E8(t.negateOp);
        break;
      case 12:
        if (!subs_.empty()) CallFunction();
        else Leaf();
        break;
      case 13:
        if (!AnyToken(*t.tokens.ByCode(c.tokBuiltin))) Leaf();
        break;
      case 14: {
        const auto& rows = t.tokens.rows();
        const Row& row = rows[static_cast<size_t>(in_.Pick(static_cast<int>(rows.size())))];
        if (row.code == c.endMark || !AnyToken(row)) Leaf();
        break;
      }
      case 15: Element(); break;
      default: Leaf(); break;
    }
  }

  // One expression up to its EndMark: one value mostly, sometimes none or
  // two (the first is the result).
  void Expression(int depth) {
    const int values = in_.Pick(16) == 0 ? in_.Pick(3) : 1;
    for (int i = 0; i < values; ++i) Value(depth);
    E8(C().endMark);
  }

  // A jump operand at `at` that lands at the current position.
  void LandHere(size_t at) { Patch32(at, static_cast<uint32_t>(out_.size() - (at + 4))); }

  void Block(int depth) {
    const int n = in_.Pick(4);
    for (int i = 0; i < n && !Full() && !in_.Empty(); ++i) Statement(depth + 1);
  }

  void Print() {
    Keyword(C().kwPrint);
    Expression(0);
    E8(in_.Pick(4) ? 0 : tailasm::kAbsentMarker);
  }

  void Statement(int depth) {
    const Codes& c = C();
    const bool nest = depth < kMaxBlockDepth && !Full();
    switch (in_.Pick(30)) {
      case 0: case 1: case 2: case 3: {
        const int type = in_.Pick(8) ? NumericType() : AnyType();
        if (type == 0) return TextAppend();
        E8(c.let);
        E8(type);
        E16(VarNumber());
        Expression(0);
        break;
      }
      case 4: case 5: {
        E8(c.letElement);
        const int array = ArrayNumber();
        E8(in_.Pick(8) ? NumericType() : AnyType());
        E16(array);
        Subscripts(array == 1 ? 2 : 1);
        Expression(0);
        break;
      }
      case 6: case 7: {
        if (!nest) return Print();
        Keyword(c.kwIf);
        Expression(0);
        const size_t j = out_.size();
        E32(0);
        Block(depth);
        LandHere(j);
        break;
      }
      case 8: {
        if (!nest) return Print();
        Keyword(c.kwGoto);
        const size_t j = out_.size();
        E32(0);
        Block(depth);
        LandHere(j);
        break;
      }
      case 9: case 10:
        if (!nest) return Print();
        ForLoop(depth);
        break;
      case 11: {
        if (subs_.empty()) return Print();
        Keyword(c.kwCall);
        const int n = in_.Pick(4);
        E8(n);
        Addr();
        Arguments(n);
        break;
      }
      case 12: case 13: Print(); break;
      case 14: {
        if (!inFunction_) return Print();
        E8(c.letParam);
        static const int kKinds[] = {7, 3, 5, 6, 0, 1};
        E8(kKinds[in_.Pick(6)]);
        E8(in_.Pick(4));
        Expression(0);
        break;
      }
      case 15: {
        if (!inFunction_) return Print();
        E8(c.result);
        Expression(0);
        break;
      }
      case 16:
        if (inFunction_ && in_.Pick(4) == 0) Keyword(c.kwExitSub);
        else if (doEvents_) Keyword(c.kwDoEvents);
        else Print();
        break;
      case 17: case 18: {
        // Any other statement row, its operands from its layout.
        const Row* r = c.statementRows[static_cast<size_t>(in_.Pick(static_cast<int>(c.statementRows.size())))];
        const size_t mark = out_.size();
        if (c.IsKeywordRow(r)) Keyword(r->code);
        else E8(r->code);
        stopped = false;
        tailasm::WalkLayout(*this, r->layout);
        if (stopped) {
          stopped = false;
          out_.resize(mark);
        }
        break;
      }
      case 26: case 27: RecordAssign(); break;
      case 28: case 29: ObjectStatement(); break;
      case 19: case 20: case 21: case 22: {
        // A let whose value is a tree over operands of every kind.
        E8(c.let);
        static const int kTypes[] = {7, 3, 5, 7, 3, 1, 2, 4, 6};
        const int type = kTypes[in_.Pick(9)];
        E8(type);
        E16(in_.Pick(16) ? in_.Pick(kNumbers) : VarNumber());
        const bool whole = (type == 3 || type == 5) && in_.Pick(3) == 0;
        TreeOperand(0);
        TreeOperand(0);
        E8(whole ? c.bitwiseOps[static_cast<size_t>(in_.Pick(3))] : TreeOp());
        E8(c.endMark);
        break;
      }
      default: {
        // A condition that compares two such operands.
        if (!nest) return Print();
        Keyword(c.kwIf);
        TreeOperand(0);
        TreeOperand(0);
        E8(c.compareOps[static_cast<size_t>(in_.Pick(6))]);
        E8(c.endMark);
        const size_t j = out_.size();
        E32(0);
        Block(depth);
        LandHere(j);
        break;
      }
    }
  }

  // A counted loop: its counter (of the types the loop record steps in
  // place most, any numeric type sometimes), its start, end and step, its
  // body, its next. The header is mostly one that runs the body more than
  // once with a step of either sign; the body is one pure let often (such a
  // loop runs on its own), one statement of any kind, or a block.
  void ForLoop(int depth) {
    const Codes& c = C();
    Keyword(c.kwFor);
    E8(1);
    static const int kCounterTypes[] = {3, 7, 5, 3, 7, 5, 1, 2, 4, 6};
    const int type = kCounterTypes[in_.Pick(10)];
    const int counter = in_.Pick(10) ? in_.Pick(kNumbers) : VarNumber();
    E8(type);
    E16(counter);
    struct Header {
      double start, end, step;
    };
    // Several passes up and down; a step of 0, a loop that never runs;
    // fractional steps for a double counter only (a whole counter would
    // never move).
    static const Header kHeaders[] = {{0, 3, 1}, {4, 1, -1}, {0, 6, 2},  {4, -2, -2},  {1, 4, 1},
                                      {3, 0, -1}, {0, 0, 0},  {1, 0, 1}, {0.5, 2, 0.5}, {2, 0, -0.5}};
    if (in_.Pick(4)) {
      const Header& h = kHeaders[in_.Pick(type == 7 ? 10 : 8)];
      for (double v : {h.start, h.end, h.step}) Literal(v), E8(c.endMark);
    } else {
      // The last start and end: a loop long enough that the statement budget
      // runs out in it, at whichever statement of its body (or of a function
      // it calls) runs then.
      static const double kStarts[] = {0, 1, 5, -2, 0.5, 30000};
      static const double kEnds[] = {3, 0, 10, 1, -3, 40000};
      static const double kSteps[] = {1, 1, -1, 2, 0.5, 0};
      if (in_.Pick(4)) Literal(kStarts[in_.Pick(6)]), E8(c.endMark);
      else Expression(0);
      if (in_.Pick(4)) Literal(kEnds[in_.Pick(6)]), E8(c.endMark);
      else Expression(0);
      if (in_.Pick(4)) Literal(kSteps[in_.Pick(6)]), E8(c.endMark);
      else Expression(0);
    }
    const size_t skip = out_.size();
    E32(0);
    const size_t body = out_.size();
    // The body reads its counter often, so that its conditions go both
    // ways.
    counters_.push_back({type, counter});
    switch (in_.Pick(6)) {
      case 0: case 1: PureLet(); break;
      case 2: Statement(kMaxBlockDepth); break;
      case 3: RecordAssign(); break;
      default: Block(depth); break;
    }
    counters_.pop_back();
    Keyword(c.kwNext);
    const size_t back = out_.size();
    E32(static_cast<uint32_t>(static_cast<int64_t>(body) - static_cast<int64_t>(back + 4)));
    LandHere(skip);
  }

  // A let of a scalar or of an element with lone 32-bit scalar subscripts
  // whose value is a tree, mostly without calls (a whole-number operator at
  // the root of a 32-bit target sometimes).
  void PureLet() {
    const Codes& c = C();
    int type = 7;
    if (in_.Pick(3) == 0) {
      E8(c.letElement);
      E8(NumericType());
      const int array = in_.Pick(kArrays);
      E16(array);
      E8(array + 1);
      for (int s = 0; s <= array; ++s) {
        // The loop's own 32-bit counter, where it has one, often.
        const bool byCounter = !counters_.empty() && counters_.back().type == 3 && in_.Pick(2);
        Variable(3, byCounter ? counters_.back().number : in_.Pick(kNumbers));
        E8(c.endMark);
      }
    } else {
      E8(c.let);
      static const int kTypes[] = {7, 3, 5};
      type = kTypes[in_.Pick(3)];
      E8(type);
      E16(in_.Pick(kNumbers));
    }
    // Mostly without calls: a pure body runs as the loop's own.
    noCalls_ = in_.Pick(4) != 0;
    TreeOperand(1);
    TreeOperand(1);
    const bool whole = (type == 3 || type == 5) && in_.Pick(3) == 0;
    E8(whole ? c.bitwiseOps[static_cast<size_t>(in_.Pick(3))] : TreeOp());
    noCalls_ = false;
    E8(c.endMark);
  }

  // `let t (t + pieces)`: a text scalar extended by other text scalars, text
  // literals and text elements (the decoded form appends those in place);
  // now and then more pieces than it takes, a piece of another kind, the
  // target itself, or another operator.
  void TextAppend() {
    const Codes& c = C();
    const int target = in_.Pick(16) ? in_.Pick(kNumbers) : VarNumber();
    E8(c.let);
    E8(0);
    E16(target);
    Variable(0, target);
    const int pieces = 1 + in_.Pick(in_.Pick(8) ? 4 : 10);
    for (int i = 0; i < pieces; ++i) {
      switch (in_.Pick(8)) {
        case 0: case 1: case 2: Variable(0, in_.Pick(8) ? in_.Pick(kNumbers) : VarNumber()); break;
        case 3: case 4:
          E8(c.tokLit);
          E8(0);
          Text16();
          break;
        case 5: case 6: {
          E8(c.tokElem);
          E8(0);
          const int array = in_.Pick(12) ? in_.Pick(kArrays) : ArrayNumber();
          E16(array);
          Subscripts(array == 1 ? 2 : 1);
          break;
        }
        default: Leaf(); break;
      }
      E8(in_.Pick(16) ? c.addOp : TreeOp());
    }
    E8(c.endMark);
  }

  int TreeOp() { return C().treeOps[static_cast<size_t>(in_.Pick(static_cast<int>(C().treeOps.size()) - 1))]; }

  // An operand of the kinds a decoded tree tells apart: a double or 32-bit
  // scalar, a constant, a parameter, either scalar times a constant, or a
  // subtree (another operator, a scalar of another type, a negation).
  void TreeOperand(int depth) {
    const Codes& c = C();
    const int number = in_.Pick(32) ? in_.Pick(kNumbers) : VarNumber();
    if (!counters_.empty() && in_.Pick(4) == 0) {
      const Counter& k = counters_[static_cast<size_t>(in_.Pick(static_cast<int>(counters_.size())))];
      return Variable(k.type, k.number);
    }
    if (in_.Pick(8) == 0) return RecordRead();
    if (!noCalls_ && in_.Pick(24) == 0) return ObjectRead();
    switch (in_.Pick(depth < 3 ? 8 : 6)) {
      case 0: Variable(7, number); break;
      case 1: Variable(3, number); break;
      case 2: Literal(Number()); break;
      case 3: {
        // Outside a function there is no frame: a parameter there is the
        // error, now and then.
        if (!inFunction_ && in_.Pick(8)) return Literal(Number());
        E8(c.tokParam);
        static const int kKinds[] = {7, 3, 5, 6};
        E8(kKinds[in_.Pick(4)]);
        E8(in_.Pick(12) ? in_.Pick(4) : 10);
        break;
      }
      case 4: case 5:
        Variable(in_.Pick(2) ? 7 : 3, number);
        Literal(Number());
        E8(c.mulOp);
        break;
      case 6:
        TreeOperand(depth + 1);
        TreeOperand(depth + 1);
        E8(TreeOp());
        break;
      default:
        if (!subs_.empty() && !noCalls_ && in_.Pick(3) == 0) {
          TreeCall(depth, subs_[static_cast<size_t>(in_.Pick(static_cast<int>(subs_.size())))]);
        } else if (in_.Pick(2)) {
          Variable(NumericType(), number);
        } else {
          TreeOperand(depth + 1);
          E8(c.negateOp);
        }
        break;
    }
  }

  // An operand of an object's row: a small whole number, a scalar (a loop's
  // counter often), or a short text.
  void SmallOperand() {
    static const double kSmall[] = {0, 1, 2, 3, 4, 8, -1, 2, 4, 1};
    switch (in_.Pick(6)) {
      case 0: case 1: case 2: Literal(kSmall[in_.Pick(10)]); break;
      case 3:
        if (!counters_.empty()) {
          const Counter& k = counters_.back();
          Variable(k.type, k.number);
          break;
        }
        [[fallthrough]];
      case 4: Variable(in_.Pick(2) ? 3 : 7, in_.Pick(kNumbers)); break;
      default:
        E8(C().tokLit);
        E8(0);
        Text16();
        break;
    }
    E8(C().endMark);
  }

  // A field of record 0 or of an element of record array 0: its declared
  // type mostly, now and then another type or a field beyond the list.
  void Field(const std::vector<int>& fields) {
    const int n = static_cast<int>(fields.size());
    const int number = in_.Pick(16) ? in_.Pick(n) : in_.Pick(2) ? n : -1;
    const int type = number >= 0 && number < n && in_.Pick(12) ? fields[static_cast<size_t>(number)] : NumericType();
    E8(type);
    E16(number);
  }

  void RecordRead() {
    const Codes& c = C();
    if (in_.Pick(3) == 0) {
      E8(c.tokRecordField);
      E16(in_.Pick(16) ? 0 : 1);
      E8(1);
      Field(scalarFields_);
    } else {
      E8(c.tokRecordArrayField);
      E16(in_.Pick(16) ? 0 : 1);
      Subscripts(1);
      Field(arrayFields_);
    }
  }

  // `record 63` or `record_element 63`: a field given a tree, mostly over
  // the field itself and the loop's counter, or any expression.
  void RecordAssign() {
    const Codes& c = C();
    if (in_.Pick(3) == 0) {
      E8(c.record);
      E8(63);
      E16(in_.Pick(16) ? 0 : 1);
      Field(scalarFields_);
    } else {
      E8(c.recordElement);
      E8(63);
      E16(in_.Pick(16) ? 0 : 1);
      Subscripts(1);
      Field(arrayFields_);
    }
    if (in_.Pick(4)) {
      TreeOperand(1);
      TreeOperand(1);
      E8(TreeOp());
      E8(C().endMark);
    } else {
      Expression(0);
    }
  }

  int ObjectType() { return in_.Pick(2) ? Codes::kStringList : Codes::kMemoryStream; }

  // A statement of the string list or the memory stream (object 0 mostly,
  // one not declared sometimes), its operands small values mostly.
  void ObjectStatement() {
    const int type = ObjectType();
    E8(C().object);
    E8(type);
    E16(in_.Pick(16) ? 0 : 1);
    smallExprs_ = true;
    tailasm::WalkSelector(*this, type, false);
    smallExprs_ = false;
  }

  // A property read of the string list or the memory stream, or the length
  // of one (the text a read gives, measured).
  void ObjectRead() {
    const int type = ObjectType();
    const bool length = in_.Pick(3) == 0;
    if (length) {
      E8(C().tokBuiltin);
      E8(C().fnLength);
    }
    E8(C().tokProperty);
    E8(type);
    E16(in_.Pick(16) ? 0 : 1);
    const bool was = smallExprs_;
    smallExprs_ = true;
    tailasm::WalkSelector(*this, type, true);
    smallExprs_ = was;
    if (length) E8(C().endMark);
  }

  // A function with numeric arguments and a number for its result: a node
  // of the tree.
  void TreeCall(int depth, uint32_t address) {
    const Codes& c = C();
    E8(c.tokCall);
    E8(in_.Pick(2) ? 7 : 3);
    const int n = in_.Pick(3);
    E8(n);
    E32(address);
    for (int k = 0; k < n; ++k) {
      E8(in_.Pick(2) ? 7 : 3);
      TreeOperand(depth + 1);
      E8(c.endMark);
    }
  }

  // Every function runs once from the main block, called from a tree (so
  // that its body runs on the decoded form entered from the call node), by
  // a call statement, or from a condition.
  void CallEveryFunction() {
    const Codes& c = C();
    for (uint32_t address : subs_) {
      switch (in_.Pick(4)) {
        case 0: case 1:
          E8(c.let);
          E8(in_.Pick(2) ? 7 : 3);
          E16(in_.Pick(kNumbers));
          TreeCall(1, address);
          TreeOperand(1);
          E8(TreeOp());
          E8(c.endMark);
          break;
        case 2: {
          Keyword(c.kwIf);
          TreeCall(1, address);
          TreeOperand(1);
          E8(c.compareOps[static_cast<size_t>(in_.Pick(6))]);
          E8(c.endMark);
          const size_t j = out_.size();
          E32(0);
          Print();
          LandHere(j);
          break;
        }
        default: {
          Keyword(c.kwCall);
          const int n = in_.Pick(3);
          E8(n);
          E32(address);
          Arguments(n);
          break;
        }
      }
    }
  }

  // A subroutine block: its statements, a result, its end.
  void Function() {
    E8(10);
    const size_t length = out_.size();
    E32(0);
    subs_.push_back(static_cast<uint32_t>(length));
    inFunction_ = true;
    // A body of several statements, a counted loop among them often: the
    // body runs on the decoded form entered from its callers.
    const int n = in_.Pick(12);
    for (int i = 0; i < n && !Full() && !in_.Empty(); ++i) {
      if (in_.Pick(3) == 0) ForLoop(1);
      else Statement(1);
    }
    E8(C().result);
    Expression(0);
    E8(C().endSub);
    inFunction_ = false;
    Patch32(length, static_cast<uint32_t>(out_.size() - length));
  }

  // The data block: a text item and an expression item sometimes.
  void Data() {
    E8(30);
    const size_t length = out_.size();
    E32(0);
    const int items = in_.Pick(3);
    for (int i = 0; i < items; ++i) {
      if (in_.Pick(2)) {
        E8(2);
        Text16();
      } else {
        E8(0);
        Expression(kMaxExprDepth - 1);
      }
    }
    Patch32(length, static_cast<uint32_t>(out_.size() - length));
  }

  void Declarations() {
    const Codes& c = C();
    for (int type = 0; type <= 9; ++type) {
      for (int n = 0; n < kNumbers; ++n) {
        Keyword(c.kwDim);
        E8(0);
        E8(1);
        E8(type);
        E16(n);
        if (type == 8) Literal(1 + n * 3), E8(c.endMark);
      }
      // Array 0: 0 to 4. Array 1: 1 to 2 by 0 to 2.
      Keyword(c.kwDim);
      E8(0);
      E8(3);
      Literal(4);
      E8(c.endMark);
      E8(0);
      E8(c.endMark);
      E8(type);
      E16(0);
      if (type == 8) Literal(3), E8(c.endMark);
      Keyword(c.kwDim);
      E8(0);
      E8(3);
      Literal(1);
      E8(c.endMark);
      E8(9);
      Literal(2);
      E8(c.endMark);
      E8(0);
      Literal(2);
      E8(c.endMark);
      E8(0);
      E8(c.endMark);
      E8(type);
      E16(1);
      if (type == 8) Literal(2), E8(c.endMark);
    }
    // Record 0 and record array 0 (0 to 4): numeric fields of types the
    // choices give; a string list and a memory stream.
    const auto declareRecord = [&](std::vector<int>& fields, bool array) {
      const int n = 1 + in_.Pick(4);
      fields.clear();
      for (int i = 0; i < n; ++i) fields.push_back(NumericType());
      E8(c.record);
      E8(0);
      E8(0);
      if (array) {
        E8(3);
        Literal(4);
        E8(c.endMark);
        E8(0);
        E8(c.endMark);
      } else {
        E8(1);
      }
      E16(0);
      for (int type : fields) E8(type);
      E8(tailasm::kAbsentMarker);
    };
    declareRecord(scalarFields_, false);
    declareRecord(arrayFields_, true);
    for (int type : {Codes::kStringList, Codes::kMemoryStream}) {
      Keyword(c.kwDim);
      E8(0);
      E8(1);
      E8(type);
      E16(0);
    }
    // The 32-bit scalars index the arrays: small values to start from.
    for (int n = 0; n < kNumbers; ++n) {
      E8(c.let);
      E8(3);
      E16(n);
      Literal(n);
      E8(c.endMark);
    }
    for (int n = 0; n < kNumbers && in_.Pick(2); ++n) {
      E8(c.let);
      E8(7);
      E16(n);
      Literal(Number());
      E8(c.endMark);
    }
  }
};

}  // namespace

GeneratedProgram GenerateProgram(Choices& in, bool doEvents) { return Builder(in, doEvents).Build(); }

}  // namespace tailrun::fuzz
