// The operand layouts of object selectors, walked over scripted operands:
// which operands each form reads, in stream order.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "../../tools/tailasm/layout.h"
#include "../../tools/tailasm/tables.h"

namespace tailasm {
namespace {

// Answers every operand from a script and records what was asked for.
class ScriptWalker : public Walker {
 public:
  explicit ScriptWalker(std::deque<int> script) : script_(std::move(script)) {}
  std::string trace;

  // All overrides end up here: the letter goes to the trace and the next script value is the
  // operand. An empty script answers 0, so a script can leave out trailing operands whose value
  // does not matter.
  int Next(const char* what) {
    trace += what;
    if (script_.empty()) return 0;
    int v = script_.front();
    script_.pop_front();
    return v;
  }
  int Byte() override { return Next("b"); }
  int Word() override { return Next("w"); }
  int UWord() override { return Next("u"); }
  int64_t Dword() override { return Next("d"); }
  int Marker() override { return Next("m"); }
  void Float32() override { Next("f"); }
  void Float64() override { Next("F"); }
  void Text16() override { Next("t"); }
  void Jump() override { Next("J"); }
  void Addr() override { Next("A"); }
  void Expr() override { Next("E"); }
  void Dims() override { Next("D"); }
  int Count() override { return Next("N"); }
  void Args(int) override { Next("R"); }
  int ArgKind() override { return Next("k"); }
  int Guard() override { return Next("g"); }
  void RepeatOpen() override { Next("{"); }
  // A repeat ends only when the script supplies kAbsentMarker. The 0 from an exhausted script
  // counts as one more item, so a script for a repeat has to hold the marker itself.
  bool RepeatNext(int) override { return Next(",") != kAbsentMarker; }
  int BuiltinCode() override { return Next("c"); }
  void ListOpen() override { Next("("); }
  void ListNext(int) override { Next(","); }
  void ListClose() override { Next(")"); }
  int LibraryArgKind(bool) override { return Next("k"); }
  // The type handed over by the layout goes into the trace, in angle brackets for a reader and in
  // parentheses otherwise, so a case also checks which type chose the selector. The value returned
  // is the selector number.
  int Selector(int type, bool reader) override {
    trace += reader ? "<" + std::to_string(type) + ">" : "(" + std::to_string(type) + ")";
    return Next("s");
  }

 protected:
  // None of the expected traces holds a question mark, so a layout that meets an unknown form
  // fails its case.
  void OnUnknown(bool) override { trace += "?"; }

 private:
  std::deque<int> script_;
};

std::string Walk(const char* layout, std::deque<int> script) {
  ScriptWalker w(std::move(script));
  WalkLayout(w, ParseLayout(layout));
  return w.trace;
}

// With {29, 74, 0, 2} the bytes 29 and 74, the word 0 and the count 2 are read, then two
// expressions, which gives bbwbEE.
TEST(TailasmObjectLayouts, OperandFormsReadWhatTheirKindsSay) {
  struct Case {
    const char* layout;
    std::deque<int> script;
    const char* trace;
  } cases[] = {
      {"@objop", {8, 30, 2}, "bbw"},
      {"@objop", {12, 30, 1}, "bbb"},
      {"@objop", {29, 74, 0, 2}, "bbwbEE"},
      {"@ref", {47, 29, 1}, "bbw"},
      {"@ref", {46, 12, 0}, "bbb"},
      {"@ref_elem", {74, 29, 1, 1}, "bbwbE"},
      {"@copy_source", {66, 12, 0}, "bbw"},
      {"@copy_source", {66, 29, 1, 1}, "bbwbE"},
      {"@stream_array", {3, 3, 2, 1}, "bbwbEE"},
      {"@stream_array", {12, 3, 0, 2}, "bbbbEEE"},
      {"@field_operand", {37, 5, 16, 1}, "bwbw"},
      {"@field_operand", {38, 5, 1, 16, 1}, "bwbEbw"},
      {"@field_operand", {9}, "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.layout, c.script), c.trace) << c.layout;
}

// Expressions take a script value too. In {74, 0, 1, 0, 10} the fourth value goes to the one
// subscript and 10 is the selector, whose own operands follow the s.
TEST(TailasmObjectLayouts, SelectorsTakeTheirRowsOperands) {
  const Tables& t = GetTables();
  EXPECT_TRUE(t.problems.empty());
  struct Case {
    const char* layout;
    std::deque<int> script;
    const char* trace;
  } cases[] = {
      // rect Left: one expression in a statement, none in a read
      {"@object", {68, 3, 0}, "bw(68)sE"},
      {"@prop", {68, 3, 0}, "bw<68>s"},
      // a selector without a row, a code without objects
      {"@object", {68, 3, 9}, "bw(68)s"},
      {"@object", {55, 3, 9}, "bw(55)s"},
      {"@object_element", {74, 0, 1, 0, 10}, "bwbE(74)sEE"},
      {"@aprop", {74, 0, 1, 0, 10}, "bwbE<74>sE"},
      // object parameters: the kind is the type
      {"@let_param", {74, 1, 3}, "bb(74)sb"},
      {"@param", {74, 1, 1}, "bb<74>s"},
      // declarations of types that are never declared stop after the type
      {"@dim", {0, 1, 73}, "bbb"},
      {"@dim", {0, 1, 74, 2}, "bbbw"},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.layout, c.script), c.trace) << c.layout;
  EXPECT_EQ(t.Selector(74, 10, true).name, "Item");
  // The same name is looked up with both values of the flag: it has number 22 with false, and -1
  // reports that there is none with true.
  EXPECT_EQ(t.SelectorByName(47, "WriteMem", false), 22);
  EXPECT_EQ(t.SelectorByName(47, "WriteMem", true), -1);
}

// The source object of a canvas copy has its 2-byte index for every kind,
// kind 12 included, on every type that copies; a stream operand of a
// bitmap has its 2-byte index whatever its kind byte says.
TEST(TailasmObjectLayouts, CanvasCopiesAndBitmapStreamsReadAWordIndex) {
  struct Case {
    int type, selector;
  } copies[] = {{30, 60}, {39, 49}, {42, 42}, {43, 37}, {50, 33}, {66, 25}, {73, 32}, {80, 38}};
  for (const Case& c : copies) {
    const std::string head = "bw(" + std::to_string(c.type) + ")s";
    EXPECT_EQ(Walk("@object", {c.type, 0, c.selector, 68, 8, 1, 66, 12, 3, 68, 12, 0, 0}), head + "bbwbbwbbbb")
        << c.type;
    EXPECT_EQ(Walk("@object", {c.type, 0, c.selector, 68, 8, 1, 66, 29, 3, 1, 68, 8, 2, 0}), head + "bbwbbwbEbbwb")
        << c.type;
  }
  for (int selector : {19, 20}) EXPECT_EQ(Walk("@object", {66, 0, selector, 47, 12, 0, 0}), "bw(66)sbbwb") << selector;
}

}  // namespace
}  // namespace tailasm
