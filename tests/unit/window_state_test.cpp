// Two rules of window state, tested across every windowed control type from
// one table each:
//  - state written before a control's window exists agrees with the window
//    once it exists: written on a control of a hidden form, or on one that
//    gets its parent only afterwards, it reads back the same before the
//    form is shown, after, and through the window itself (window messages),
//    as the same write on a control that already has its window;
//  - a style that makes the window again keeps the control's state (text,
//    selection, modified flag, scroll position, items and their state, and
//    the state of the controls a container holds) and raises no change
//    event: after each of its two values the control reads back as one that
//    had that value from the start.
// This test builds tests/gui/window_state.tasm and .out from the tables
// below and fails when the checked-in files differ (TAILRUN_REGENERATE=1
// writes them); tests/run_gui runs the program under Wine and compares its
// output. Every type whose rows give it a parent is either in the tables or
// named windowless here, so a new control type must take its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/tailasm/tables.h"
#include "generated_gui_program.h"

namespace tailrun::test {
namespace {

using tailasm::GetTables;
using tailasm::Row;

// A read through the window itself: a message sent to it and its result,
// or a bit of its style.
struct WindowRead {
  enum Kind { kNone, kMessage, kStyle, kEnabled, kVisible } kind = kNone;
  int msg = 0, wp = 0, lp = 0;  // kMessage: the message; kStyle: lp is the bit
};
WindowRead Message(int msg, int wp = 0, int lp = 0) { return {WindowRead::kMessage, msg, wp, lp}; }
WindowRead StyleBit(int bit) { return {WindowRead::kStyle, 0, 0, bit}; }

// Window messages the reads send.
enum : int {
  kGetTextLength = 0x000E,
  kGetSel = 0x00B0,
  kGetModify = 0x00B8,
  kGetPasswordChar = 0x00D2,
  kGetLimitText = 0x00D5,
  kGetCheck = 0x00F0,
  kCbGetCount = 0x0146,
  kCbGetCurSel = 0x0147,
  kCbGetItemHeight = 0x0154,
  kLbGetSel = 0x0187,
  kLbGetCurSel = 0x0188,
  kLbGetCount = 0x018B,
  kLbGetTopIndex = 0x018E,
  kLbGetItemHeight = 0x01A1,
  kGetScrollPos = 0x04DD,
  kEsReadOnly = 0x0800,
  kEsNoHideSel = 0x0100,
  kWsBorder = 0x00800000,
};

// One write before the window: the statements (each after "object TYPE
// INDEX"), the reads that must agree (each after "prop TYPE INDEX") and
// what the window is asked.
struct BeforeRow {
  std::vector<std::string> writes;
  std::vector<std::string> reads;
  WindowRead window;
};

// One style that makes the window again: its selector, the value written
// and the control's first value, which it is written back to. A read in
// `follows` is state the style's window has of its own (the top item of a
// list in columns): written back, the control keeps that, not the first.
// `first` are writes every control of the row gets before its state (a
// style that remakes the window only with another one).
struct RemakeRow {
  std::string selector, value, original;
  std::vector<std::string> follows = {};
  std::vector<std::string> first = {};
};

// A windowed type: what every control of it gets first (after its parent),
// the writes before the window; for the styles that remake its window, the
// state written once the window exists, the reads of that state, the styles
// and the change events that must not come.
struct TypeTable {
  int type;
  // Its reads make the window of its parent (a rich edit's document lives
  // in its window): it waits on a hidden form of its own.
  bool makesParentWindow;
  std::vector<std::string> setup;
  std::vector<BeforeRow> before;
  std::vector<std::string> stateWrites;  // each after "object TYPE INDEX"
  std::vector<std::string> state;        // reads, each after "prop TYPE INDEX"
  std::vector<RemakeRow> remakes;
  std::vector<std::string> events;
};

const char* const kTwelve = "AddItems {\"one\", \"two\", \"three\", \"four\", \"five\", \"six\", \"seven\", \"eight\", "
                            "\"nine\", \"ten\", \"eleven\", \"twelve\"}";

const std::vector<TypeTable>& Types() {
  static const std::vector<TypeTable> types = {
      {30, false,
       {},
       {{{"Caption (\"A form's caption\")"}, {"Caption"}, Message(kGetTextLength)},
        {{"ClientWidth (260)", "ClientHeight (150)"}, {"ClientWidth", "ClientHeight", "Width", "Height"}, {}},
        {{"Width (300)", "Height (200)"}, {"Width", "Height", "ClientWidth", "ClientHeight"}, {}},
        {{"BorderStyle (3)"}, {"BorderStyle", "ClientWidth", "ClientHeight"}, {}},
        {{"Color (0x00336699)"}, {"Color"}, {}}},
       {"Caption (\"Remade form\")", "ClientWidth (280)", "ClientHeight (160)", "Color (0x00445566)"},
       {"Caption", "ClientWidth", "ClientHeight", "Color", "Visible"},
       {{"FormStyle", "(2)", "(0)"}},
       {}},
      {32, false,
       {},
       {{{"Default (1)"}, {"Default"}, {}},
        {{"Cancel (1)"}, {"Cancel"}, {}},
        {{"ModalResult (2)"}, {"ModalResult"}, {}},
        {{"Kind (2)"}, {"Kind", "Caption", "ModalResult"}, {}},
        {{"Spacing (9)", "Layout (2)", "NumGlyphs (2)"}, {"Spacing", "Layout", "NumGlyphs"}, {}}},
       {},
       {},
       {},
       {}},
      {33, false,
       {},
       {{{"BevelInner (2)", "BevelOuter (1)", "BevelWidth (3)"},
         {"BevelInner", "BevelOuter", "BevelWidth", "ClientWidth", "ClientHeight"}, {}},
        {{"BorderStyle (1)"}, {"BorderStyle", "ClientWidth", "ClientHeight"}, StyleBit(kWsBorder)},
        {{"Alignment (0)"}, {"Alignment"}, {}}},
       {},
       {},
       {},
       {}},
      {35, false,
       {},
       {{{"Text (\"some text\")"}, {"Text", "Modified", "SelStart", "SelLength"}, Message(kGetTextLength)},
        {{"Text (\"some text\")", "SelStart (2)", "SelLength (3)"}, {"SelStart", "SelLength", "SelText"}, Message(kGetSel)},
        {{"MaxLength (5)", "Text (\"longer than five\")"}, {"MaxLength", "Text"}, Message(kGetLimitText)},
        {{"ReadOnly (1)"}, {"ReadOnly"}, StyleBit(kEsReadOnly)},
        {{"PasswordChar (42)"}, {"PasswordChar"}, Message(kGetPasswordChar)},
        {{"CharCase (1)", "Text (\"MiXeD\")"}, {"CharCase", "Text"}, {}},
        {{"Modified (1)"}, {"Modified"}, Message(kGetModify)},
        {{"EditMask (\"99-99;1;_\")", "Text (\"1234\")"}, {"EditMask", "IsMasked", "Text", "EditText"}, Message(kGetTextLength)},
        {{"AutoSize (0)", "Height (40)"}, {"AutoSize", "Height"}, {}},
        {{"BorderStyle (0)"}, {"BorderStyle", "Height"}, {}}},
       {},
       {},
       {},
       {}},
      {39, false,
       {kTwelve},
       {{{"ItemIndex (2)"}, {"ItemIndex", "Text"}, Message(kLbGetCurSel)},
        {{"TopIndex (3)"}, {"TopIndex"}, Message(kLbGetTopIndex)},
        {{"Height (40)"}, {"ItemHeight"}, Message(kLbGetItemHeight)},
        {{"MultiSelect (1)", "Selected (4) (1)", "Selected (6) (1)"}, {"MultiSelect", "Selected (4)", "Selected (6)", "Selected (5)"},
         Message(kLbGetSel, 6)},
        {{"Sorted (1)"}, {"Sorted", "Item (0)", "ItemCount"}, Message(kLbGetCount)},
        {{"Item (1) (\"deux\")"}, {"Item (1)", "ItemCount"}, Message(kLbGetCount)},
        {{"Columns (2)"}, {"Columns", "TopIndex"}, {}},
        {{"Style (1)", "ItemHeight (24)"}, {"Style", "ItemHeight"}, Message(kLbGetItemHeight)},
        {{"Text (\"five\")"}, {"ItemIndex", "Text"}, Message(kLbGetCurSel)},
        {{"202 (14)"}, {"ItemHeight"}, Message(kLbGetItemHeight)},
        {{"TabWidth (30)"}, {"ItemCount"}, {}},
        {{"BorderStyle (0)"}, {"BorderStyle", "Width"}, {}}},
       {"ItemIndex (3)", "TopIndex (2)"},
       {"ItemCount", "Item (3)", "ItemIndex", "TopIndex", "Selected (2)", "Selected (3)", "Text"},
       {{"MultiSelect", "(1)", "(0)"}, {"Columns", "(2)", "(0)", {"TopIndex"}}, {"Style", "(1)", "(0)"}, {"BorderStyle", "(0)", "(1)"},
        {"ExtendedSelect", "(0)", "(1)", {}, {"MultiSelect (1)"}}},
       {"OnClick"}},
      {40, false,
       {"Caption (\"check\")"},
       {{{"Checked (1)"}, {"Checked"}, Message(kGetCheck)},
        {{"Caption (\"changed\")"}, {"Caption"}, Message(kGetTextLength)}},
       {},
       {},
       {},
       {}},
      {41, false,
       {"Caption (\"radio\")"},
       {{{"Checked (1)"}, {"Checked"}, Message(kGetCheck)},
        {{"Caption (\"changed\")"}, {"Caption"}, Message(kGetTextLength)}},
       {},
       {},
       {},
       {}},
      {42, false,
       {"AddItems {\"red\", \"green\", \"blue\", \"cyan\"}"},
       {{{"ItemIndex (2)"}, {"ItemIndex", "Text"}, Message(kCbGetCurSel)},
        {{"Text (\"green\")"}, {"ItemIndex", "Text"}, Message(kGetTextLength)},
        {{"Style (2)", "Text (\"Green\")"}, {"Style", "ItemIndex", "Text"}, Message(kCbGetCurSel)},
        {{"Style (2)", "ItemIndex (3)"}, {"ItemIndex", "Text"}, Message(kCbGetCurSel)},
        {{"Text (\"typed\")"}, {"ItemIndex", "Text"}, Message(kGetTextLength)},
        {{"MaxLength (3)", "Text (\"longer\")"}, {"MaxLength", "Text"}, {}},
        {{"Sorted (1)"}, {"Sorted", "Item (0)", "ItemCount"}, Message(kCbGetCount)},
        {{"DropDownCount (3)"}, {"DropDownCount"}, {}},
        {{"202 (14)"}, {"ItemHeight", "Height"}, Message(kCbGetItemHeight, 0)},
        {{"Style (1)"}, {"Style", "Height"}, {}},
        {{"Style (3)", "ItemHeight (22)"}, {"ItemHeight", "Height"}, Message(kCbGetItemHeight, 0)},
        {{"Item (1) (\"lime\")", "ItemIndex (1)"}, {"Item (1)", "Text"}, Message(kGetTextLength)}},
       {"ItemIndex (1)", "MaxLength (9)", "DropDownCount (5)"},
       {"ItemCount", "Item (1)", "ItemIndex", "Text", "MaxLength", "DropDownCount", "Sorted"},
       {{"Style", "(2)", "(0)"}, {"Style", "(1)", "(0)"}, {"Style", "(3)", "(0)"}},
       {"OnChange"}},
      {48, true,
       {"Width (200)", "Height (80)"},
       {{{"Text (\"rich text\")"}, {"Text", "Modified", "LineCount"}, Message(kGetTextLength)},
        {{"Text (\"rich text\")", "SelStart (2)", "SelLength (3)"}, {"SelStart", "SelLength", "SelText"}, Message(kGetSel)},
        {{"Modified (1)"}, {"Modified"}, Message(kGetModify)},
        {{"ReadOnly (1)"}, {"ReadOnly"}, StyleBit(kEsReadOnly)},
        {{"HideSelection (0)"}, {"HideSelection"}, StyleBit(kEsNoHideSel)},
        {{"ScrollBars (3)"}, {"ScrollBars"}, {}},
        {{"WordWrap (0)"}, {"WordWrap"}, {}},
        {{"AddLine 0 (\"one\") 0", "AddLine 0 (\"\") 0", "AddLine 0 (\"three\") 0"}, {"LineCount", "Lines (2)", "Text"}, {}},
        {{"Alignment (2)"}, {"Alignment"}, {}}},
       {"AddLines {\"line 1\", \"line 2\", \"line 3\", \"line 4\", \"line 5\", \"line 6\", \"line 7\", \"line 8\", \"line 9\", "
        "\"line 10\", \"line 11\", \"line 12\", \"line 13\", \"line 14\", \"line 15\", \"line 16\", \"line 17\", "
        "\"line 18\", \"line 19\", \"line 20\"}",
        "SelStart (80)", "SelLength (6)", "Modified (1)"},
       {"Text", "SelStart", "SelLength", "SelText", "Modified", "ReadOnly", "LineCount", "Lines (5)", "CaretLine", "window scroll"},
       {{"ScrollBars", "(3)", "(0)"}, {"HideScrollBars", "(0)", "(1)"}, {"HideSelection", "(0)", "(1)"}},
       {"OnChange"}},
      {53, false,
       {"AddTabs {\"first\", \"second\", \"third\"}"},
       {{{"TabIndex (1)"}, {"TabIndex"}, {}},
        {{"Tab (2) (\"last\")"}, {"Tab (2)"}, {}},
        {{"MultiLine (1)"}, {"MultiLine"}, {}},
        {{"TabPosition (1)"}, {"TabPosition"}, {}},
        {{"TabWidth (70)"}, {"TabWidth"}, {}},
        {{"TabHeight (30)"}, {"TabHeight"}, {}},
        {{"HotTrack (1)"}, {"HotTrack"}, {}}},
       {"TabIndex (2)", "TabHeight (26)"},
       {"Tab (0)", "Tab (2)", "TabIndex", "TabHeight", "TabWidth"},
       {{"HotTrack", "(1)", "(0)"},
        {"MultiLine", "(1)", "(0)"},
        {"TabPosition", "(1)", "(0)"},
        {"ScrollOpposite", "(1)", "(0)"},
        {"ButtonStyle", "(1)", "(0)"},
        {"FlatButtons", "(1)", "(0)"},
        {"FlatSeperators", "(1)", "(0)"},
        {"FocusButtons", "(1)", "(0)"},
        {"VerticalTabs", "(1)", "(0)"},
        {"TabWidth", "(60)", "(0)"},
        {"TabInactiveColor", "(255)", "(0)"},
        {"Color", "(0x00FFEEDD)", "(0)"}},
       {"OnChange"}},
      {54, false,
       {},
       {{{"Min (10)", "Max (50)", "Position (30)"}, {"Min", "Max", "Position"}, {}},
        {{"Position (200)"}, {"Position"}, {}},
        {{"LargeChange (7)", "SmallChange (2)"}, {"LargeChange", "SmallChange"}, {}},
        {{"Kind (1)"}, {"Kind", "Width", "Height"}, {}}},
       {"Min (5)", "Max (60)", "Position (33)", "LargeChange (9)", "SmallChange (3)"},
       {"Min", "Max", "Position", "LargeChange", "SmallChange"},
       {{"Kind", "(1)", "(0)"}},
       {"OnChange", "OnScroll"}},
      {56, false,
       {"Directory (\"C:\\\\windows\\\\system32\")", "Mask (\"*.exe\")", "Height (120)"},
       {{{"ItemIndex (2)"}, {"ItemIndex", "Item (2)", "ItemCount"}, Message(kLbGetCurSel)},
        {{"TopIndex (3)"}, {"TopIndex"}, Message(kLbGetTopIndex)},
        {{"MultiSelect (1)", "Selected (1) (1)", "Selected (3) (1)"}, {"MultiSelect", "Selected (1)", "Selected (2)", "Selected (3)"},
         Message(kLbGetSel, 3)},
        {{"Mask (\"*.dll\")"}, {"Mask", "ItemCount"}, Message(kLbGetCount)},
        {{"ItemHeight (20)"}, {"ItemHeight"}, Message(kLbGetItemHeight)}},
       {"ItemIndex (3)", "TopIndex (1)"},
       {"ItemCount", "Item (2)", "ItemIndex", "TopIndex", "Selected (3)", "FilePath"},
       {{"MultiSelect", "(1)", "(0)"}, {"ExtendedSelect", "(0)", "(1)", {}, {"MultiSelect (1)"}}},
       {"OnChange", "OnClick"}},
      {59, false,
       {},
       {{{"Min (5)", "Max (40)", "Position (25)"}, {"Min", "Max", "Position"}, {}},
        {{"SelStart (3)", "SelEnd (8)"}, {"SelStart", "SelEnd"}, {}},
        {{"Frequency (5)", "PageSize (4)", "LineSize (2)"}, {"Frequency", "PageSize", "LineSize"}, {}},
        {{"Orientation (1)"}, {"Orientation", "Width", "Height"}, {}},
        {{"TickMarks (2)", "TickStyle (0)"}, {"TickMarks", "TickStyle"}, {}}},
       {"Min (2)", "Max (30)", "Position (17)", "SelStart (4)", "SelEnd (9)", "Frequency (3)", "PageSize (6)", "LineSize (2)"},
       {"Min", "Max", "Position", "SelStart", "SelEnd", "Frequency", "PageSize", "LineSize"},
       {{"Orientation", "(1)", "(0)"}, {"TickMarks", "(2)", "(0)"}, {"TickStyle", "(0)", "(1)"}},
       {"OnChange"}},
      {60, false,
       {"AddPanels {\"left\", \"right\"}"},
       {{{"Panel (1) 0 (\"moved\")"}, {"Panel (1) 0"}, {}},
        {{"SimplePanel (1)", "SimpleText (\"simple\")"}, {"SimplePanel", "SimpleText"}, {}},
        {{"SizeGrip (0)"}, {"SizeGrip"}, {}},
        {{"Align (2)"}, {"Top", "Width", "Height"}, {}}},
       {"Panel (0) 0 (\"first\")", "Panel (1) 3 (120)", "SimpleText (\"simple\")", "Align (0)", "Top (30)", "Width (300)"},
       {"Panel (0) 0", "Panel (1) 0", "Panel (1) 3", "SimplePanel", "SimpleText", "Top", "Width", "Height"},
       {{"SizeGrip", "(0)", "(1)"}},
       {}},
      {69, false,
       {},
       {{{"Caption (\"group\")"}, {"Caption"}, Message(kGetTextLength)}},
       {},
       {},
       {},
       {}},
      {70, false,
       {"Width (120)", "Height (90)"},
       {{{"HorzRange (400)", "HorzPosition (50)"}, {"HorzRange", "HorzPosition"}, {}},
        {{"VertRange (300)", "VertPosition (40)"}, {"VertRange", "VertPosition"}, {}},
        {{"BorderStyle (0)"}, {"BorderStyle", "HorzRange"}, {}},
        {{"VertScrollBarVisible (0)"}, {"VertScrollBarVisible"}, {}}},
       {"HorzRange (400)", "HorzPosition (50)", "VertRange (300)", "VertPosition (40)"},
       {"HorzRange", "HorzPosition", "VertRange", "VertPosition"},
       {{"BorderStyle", "(0)", "(1)"}},
       {}},
      {80, false,
       {"AddSections {\"name\", \"size\", \"date\"}"},
       {{{"Section (1) 3 (90)"}, {"Section (1) 3 (0)", "SectionCount"}, {}},
        {{"HotTrack (1)"}, {"HotTrack"}, {}}},
       {"Section (1) 3 (90)", "Section (2) 0 (\"when\")"},
       {"SectionCount", "Section (0) 0 (0)", "Section (1) 3 (0)", "Section (2) 0 (0)"},
       {{"HotTrack", "(1)", "(0)"}},
       {"OnSectionResize", "OnResize"}},
  };
  return types;
}

// The controls a container's remade window holds: their windows are made
// again with it, and each keeps its state and raises no change event.
struct Child {
  int type;
  std::vector<std::string> writes, reads, events;
};
const std::vector<Child>& Children() {
  static const std::vector<Child> children = {
      {35, {"Text (\"child text\")", "SelStart (2)", "SelLength (4)", "Modified (1)"}, {"Text", "SelStart", "SelLength", "Modified"}, {"OnChange"}},
      {39, {kTwelve, "ItemIndex (5)", "TopIndex (3)"}, {"ItemCount", "ItemIndex", "TopIndex"}, {"OnClick"}},
      {40, {"Checked (1)"}, {"Checked"}, {"OnClick"}},
      {41, {"Checked (1)"}, {"Checked"}, {"OnClick"}},
      {42, {"AddItems {\"red\", \"green\", \"blue\"}", "ItemIndex (2)"}, {"ItemCount", "ItemIndex", "Text"}, {"OnChange"}},
      {48, {"Text (\"rich child\")", "SelStart (1)", "SelLength (3)", "Modified (1)"}, {"Text", "SelStart", "SelLength", "Modified"},
       {"OnChange"}},
      {54, {"Max (20)", "Position (7)"}, {"Max", "Position"}, {"OnChange"}},
      {59, {"Max (20)", "Position (7)"}, {"Max", "Position"}, {"OnChange"}},
  };
  return children;
}
// The types of the tables that hold controls.
const std::set<int> kContainers = {30, 53, 70};

// Types that take a parent and have no window of their own: their state is
// their parent's painting, nothing a window could lose.
const std::set<int> kWindowless = {31, 43, 50, 51, 63, 64, 76, 79};

// The shared properties, for every type whose rows name their handler: the
// writer's handler name (a prefix, so the truncated variants count), the
// write, the readers' handler names and the window read.
struct SharedRow {
  const char* writer;
  const char* operand;
  std::vector<const char*> readers;
  WindowRead window;
};
const std::vector<SharedRow>& SharedRows() {
  static const std::vector<SharedRow> rows = {
      {"CtlWriteWidth", "(150)", {"CtlReadWidth", "CtlReadClientWidth"}, {}},
      {"CtlWriteHeight", "(70)", {"CtlReadHeight", "CtlReadClientHeight"}, {}},
      {"CtlWriteEnabled", "(0)", {"CtlReadEnabled"}, {WindowRead::kEnabled}},
      {"CtlWriteVisible", "(0)", {"CtlReadVisible"}, {WindowRead::kVisible}},
      {"CtlWriteCaption", "(\"Shared text\")", {"CtlReadCaption"}, Message(kGetTextLength)},
      {"CtlWriteColor", "(0x00123456)", {"CtlReadColor"}, {}},
      {"CtlWriteAlign", "(1)", {"CtlReadTop", "CtlReadLeft", "CtlReadWidth", "CtlReadHeight"}, {}},
  };
  return rows;
}

const Row* WriterNamed(int type, std::string_view prefix) {
  for (const Row* r : GetTables().objectTypes[static_cast<size_t>(type)].writers)
    if (r && r->name.substr(0, prefix.size()) == prefix) return r;
  return nullptr;
}
const Row* ReaderHandled(int type, std::string_view handler) {
  for (const Row* r : GetTables().objectTypes[static_cast<size_t>(type)].readers)
    if (r && r->name == handler) return r;
  return nullptr;
}
const Row* ReaderByMnemonic(int type, std::string_view mnemonic) {
  for (const Row* r : GetTables().objectTypes[static_cast<size_t>(type)].readers)
    if (r && r->mnemonic == mnemonic) return r;
  return nullptr;
}
const Row* WriterByMnemonic(int type, std::string_view mnemonic) {
  for (const Row* r : GetTables().objectTypes[static_cast<size_t>(type)].writers)
    if (r && r->mnemonic == mnemonic) return r;
  return nullptr;
}
const std::string kScrolled = "window scroll";
std::string FirstWord(const std::string& s) { return s.substr(0, s.find(' ')); }

struct Generated {
  std::string program, output;
};

class Generator {
 public:
  Generated Run();

 private:
  struct Check {  // a read of A against B once A's window exists
    std::string label, a, b;
  };
  static std::string Obj(int type, int index) { return std::to_string(type) + " " + std::to_string(index); }
  int NewIndex(int type) { return next_[type]++; }
  void Line(const std::string& s) { p_ << s << "\n"; }
  void Show(const std::string& label, const std::string& value, const std::string& expected) {
    Line("call show (k0 (\"" + label + "\"), k7 (" + value + "))");
    out_ << label << " " << expected << "\n";
  }
  static std::string Prop(int type, int index, const std::string& read) {
    return "[prop " + Obj(type, index) + " " + read + "]";
  }
  static bool HasWindowHandle(int type) { return ReaderHandled(type, "CtlReadHandle") != nullptr; }
  static std::string Window(int type, int index, const WindowRead& w);
  std::string Read(int type, int index, const std::string& read) const;
  void Place(int type, int index, int form, const std::vector<std::string>& pre, const std::vector<std::string>& post);
  void Setup(int type, int index, const std::vector<std::string>& pre, const std::vector<std::string>& post);
  void BeforeWindow(int type, int form, const std::string& name, const std::vector<std::string>& writes,
                    const std::vector<std::string>& reads, const WindowRead& window);
  void Remake(const TypeTable& t);

  std::ostringstream p_, out_;
  // The program's own forms: 0, 3, 5 and 6 hidden until the writes before
  // the windows are done, 1, 2 and 4 shown from the start. 3, 4 and 6 hold
  // the controls of a type that makes its parent's window.
  static constexpr const char* kCaptions[] = {"Window state before",  "Window state after",
                                              "Window state remade",  "Window state before, own form",
                                              "Window state after, own form", "Window state before, no parent",
                                              "Window state before, no parent, own form"};
  static bool Hidden(int form) { return form == 0 || form == 3 || form == 5 || form == 6; }
  static std::string FindForm(int form) {
    return std::string("[calllib 3 \"user32.dll\" \"FindWindowA\" 2 3 (k3 0, k0 \"") + kCaptions[form] + "\")]";
  }
  std::map<int, int> next_{{30, 7}};
  std::string afterWrites_, beforeWrites_;
  std::vector<Check> shownChecks_;
  std::vector<int> hiddenForms_;
};

std::string Generator::Window(int type, int index, const WindowRead& w) {
  const std::string handle = "k3 " + Prop(type, index, "Handle");
  auto user32 = [](const std::string& fn, int count, const std::string& args) {
    return "[calllib 3 \"user32.dll\" \"" + fn + "\" " + std::to_string(count) + " 3 (" + args + ")]";
  };
  switch (w.kind) {
    case WindowRead::kMessage:
      return user32("SendMessageA", 4,
                    handle + ", k3 " + std::to_string(w.msg) + ", k3 " + std::to_string(w.wp) + ", k3 " + std::to_string(w.lp));
    case WindowRead::kStyle:
      return "(" + user32("GetWindowLongA", 2, handle + ", k3 -16") + " and " + std::to_string(w.lp) + ")";
    case WindowRead::kEnabled: return user32("IsWindowEnabled", 254, handle);
    case WindowRead::kVisible: return user32("IsWindowVisible", 254, handle);
    case WindowRead::kNone: break;
  }
  return "";
}

// A read of the state: a reader with its operands, "window N", the result
// of message N sent to the window, or "window scroll", how far the
// window's document is scrolled down.
std::string Generator::Read(int type, int index, const std::string& read) const {
  if (read == kScrolled) {
    // The document's scroll position in pixels, into rectangle record 0.
    return "([calllib 3 \"user32.dll\" \"SendMessageA\" 4 3 (k3 " + Prop(type, index, "Handle") + ", k3 " +
           std::to_string(kGetScrollPos) + ", k3 0, ref 68 0)] * 0 + [prop 68 0 Top])";
  }
  if (read.rfind("window ", 0) == 0) return Window(type, index, Message(std::stoi(read.substr(7))));
  return Prop(type, index, read);
}

// A control of the type on form `form`: the writes before the type's setup,
// the setup, the writes after it.
void Generator::Place(int type, int index, int form, const std::vector<std::string>& pre,
                      const std::vector<std::string>& post) {
  Line("dim 0 1 " + Obj(type, index));
  if (type != 30) Line("object " + Obj(type, index) + " Parent 8 30 " + std::to_string(form));
  Setup(type, index, pre, post);
}

void Generator::Setup(int type, int index, const std::vector<std::string>& pre, const std::vector<std::string>& post) {
  const std::string o = "object " + Obj(type, index) + " ";
  for (const std::string& s : pre) Line(o + s);
  for (const TypeTable& t : Types())
    if (t.type == type)
      for (const std::string& s : t.setup) Line(o + s);
  for (const std::string& s : post) Line(o + s);
}

// The writes on B, a control whose window exists (on the shown form 1 or
// 4, or a shown form), on A, a control of the hidden form `form` (0 or 3,
// or a hidden form), and on C, a control that gets its parent, the hidden
// form 5 or 6, only after the writes: A's and C's reads give B's now, once
// their windows exist, and through those windows. (Each form holds one
// control of a row, so that aligned controls stack alike.)
void Generator::BeforeWindow(int type, int form, const std::string& name, const std::vector<std::string>& writes,
                             const std::vector<std::string>& reads, const WindowRead& window) {
  const int a = NewIndex(type), b = NewIndex(type), c = type == 30 ? -1 : NewIndex(type);
  std::string label = name;
  for (const std::string& w : writes) label += " " + w;
  for (char& ch : label)
    if (ch == '"') ch = '\'';
  for (const std::string& w : writes) {
    if (!std::isdigit(static_cast<unsigned char>(w[0]))) {
      EXPECT_NE(WriterByMnemonic(type, FirstWord(w)), nullptr) << name << ": no writer " << w;
    }
  }
  for (const std::string& r : reads) {
    if (!std::isdigit(static_cast<unsigned char>(r[0]))) {
      EXPECT_NE(ReaderByMnemonic(type, FirstWord(r)), nullptr) << name << ": no reader " << r;
    }
  }
  std::ostringstream saved;
  saved.swap(p_);
  Place(type, b, form == 0 ? 1 : 4, {}, writes);
  if (type == 30) Line("object " + Obj(type, b) + " Show");
  afterWrites_ += p_.str();
  p_.str("");
  Place(type, a, form, {}, writes);
  if (type == 30) hiddenForms_.push_back(a);
  if (c >= 0) {
    Line("dim 0 1 " + Obj(type, c));
    Setup(type, c, {}, writes);
    Line("object " + Obj(type, c) + " Parent 8 30 " + std::to_string(form == 0 ? 5 : 6));
  }
  for (const auto& [o, suffix] : {std::pair{a, std::string()}, std::pair{c, std::string(", no parent")}}) {
    if (o < 0) continue;
    for (const std::string& r : reads) {
      Show(label + suffix + ": " + r + " before", "(" + Prop(type, o, r) + " = " + Prop(type, b, r) + ")", "-1");
      shownChecks_.push_back({label + suffix + ": " + r + " shown", Prop(type, o, r), Prop(type, b, r)});
    }
    if (window.kind != WindowRead::kNone && HasWindowHandle(type))
      shownChecks_.push_back({label + suffix + ": the window", Window(type, o, window), Window(type, b, window)});
  }
  beforeWrites_ += p_.str();
  p_.swap(saved);
}

// For each style that remakes the window, on the shown form 2: a control
// given the state and then the style reads back as a twin that had the
// style before its state, and, once the style's first value is written
// back, as a control that never had the style; and it counts no change
// event.
void Generator::Remake(const TypeTable& t) {
  if (t.remakes.empty()) return;
  const std::string name(GetTables().objectTypes[static_cast<size_t>(t.type)].mnemonic);
  for (const std::string& r : t.state) {
    if (r.rfind("window ", 0) != 0) {
      EXPECT_NE(ReaderByMnemonic(t.type, FirstWord(r)), nullptr) << name << ": no reader " << r;
    }
  }
  std::vector<std::string> state;
  for (const std::string& r : t.state)
    if (r.rfind("window ", 0) != 0 || HasWindowHandle(t.type)) state.push_back(r);
  for (const std::string& w : t.stateWrites)
    EXPECT_NE(WriterByMnemonic(t.type, FirstWord(w)), nullptr) << name << ": no writer " << w;
  for (const std::string& e : t.events) EXPECT_NE(WriterByMnemonic(t.type, e), nullptr) << name << ": no event " << e;
  auto shown = [&](int index) {
    if (t.type == 30) Line("object " + Obj(t.type, index) + " Show");
  };
  Line("; " + name + ": the styles that make its window again");
  for (const RemakeRow& r : t.remakes) {
    EXPECT_NE(WriterByMnemonic(t.type, r.selector), nullptr) << name << ": no writer " << r.selector;
    const int plain = NewIndex(t.type), twin = NewIndex(t.type), remade = NewIndex(t.type);
    const std::string style = r.selector + " " + r.value, back = r.selector + " " + r.original;
    std::vector<std::string> styled = r.first;
    styled.push_back(style);
    Place(t.type, plain, 2, r.first, {});
    shown(plain);
    for (const std::string& s : t.stateWrites) Line("object " + Obj(t.type, plain) + " " + s);
    Place(t.type, twin, 2, styled, {});
    shown(twin);
    for (const std::string& s : t.stateWrites) Line("object " + Obj(t.type, twin) + " " + s);
    Place(t.type, remade, 2, r.first, {});
    shown(remade);
    for (const std::string& s : t.stateWrites) Line("object " + Obj(t.type, remade) + " " + s);
    for (const std::string& e : t.events) Line("object " + Obj(t.type, remade) + " " + e + " counted");
    // In a container: a child of each kind in the plain one and in the
    // remade one.
    std::vector<std::pair<int, int>> children;  // plain's and remade's, by Children()
    if (kContainers.count(t.type)) {
      for (const Child& k : Children()) {
        const std::pair<int, int> ends{NewIndex(k.type), NewIndex(k.type)};
        for (const auto& [child, holder] : {std::pair{ends.first, plain}, std::pair{ends.second, remade}}) {
          Line("dim 0 1 " + Obj(k.type, child));
          Line("object " + Obj(k.type, child) + " Parent 8 " + Obj(t.type, holder));
          for (const std::string& w : k.writes) Line("object " + Obj(k.type, child) + " " + w);
        }
        for (const std::string& e : k.events) Line("object " + Obj(k.type, ends.second) + " " + e + " counted");
        children.push_back(ends);
      }
    }
    auto childrenKept = [&](const std::string& when) {
      for (size_t k = 0; k < children.size(); ++k) {
        const Child& kind = Children()[k];
        const std::string childName(GetTables().objectTypes[static_cast<size_t>(kind.type)].mnemonic);
        for (const std::string& read : kind.reads)
          Show(name + " " + style + when + "keeps its " + childName + "'s " + read,
               "(" + Prop(kind.type, children[k].second, read) + " = " + Prop(kind.type, children[k].first, read) + ")", "-1");
      }
    };
    Line("let 7 9 (0)");
    const std::string label = name + " " + style;
    // The scroll position is the control's own: each write keeps the one
    // it had just before (v7.20).
    auto write = [&](const std::string& w) {
      if (std::count(state.begin(), state.end(), kScrolled)) Line("let 7 20 (" + Read(t.type, remade, kScrolled) + ")");
      Line("object " + Obj(t.type, remade) + " " + w);
      Line("doevents");
    };
    auto like = [&](const std::string& s, int other) { return s == kScrolled ? std::string("v7.20") : Read(t.type, other, s); };
    write(style);
    for (const std::string& s : state)
      Show(label + " keeps " + s, "(" + Read(t.type, remade, s) + " = " + like(s, twin) + ")", "-1");
    childrenKept(" ");
    for (size_t k = 0; k < r.follows.size(); ++k)
      Line("let 7 " + std::to_string(10 + k) + " (" + Read(t.type, remade, r.follows[k]) + ")");
    write(back);
    for (const std::string& s : state) {
      std::string other = like(s, plain);
      for (size_t k = 0; k < r.follows.size(); ++k)
        if (r.follows[k] == s) other = "v7." + std::to_string(10 + k);
      Show(label + " and back keeps " + s, "(" + Read(t.type, remade, s) + " = " + other + ")", "-1");
    }
    childrenKept(" and back ");
    Show(label + " change events", "v7.9", "0");
  }
}

Generated Generator::Run() {
  const auto& types = GetTables().objectTypes;
  std::set<int> covered;
  for (const TypeTable& t : Types()) covered.insert(t.type);
  for (int type = 0; type < 256; ++type)
    if (WriterNamed(type, "CtlWriteParent") && !covered.count(type) && !kWindowless.count(type))
      ADD_FAILURE() << types[static_cast<size_t>(type)].mnemonic << " (" << type
                    << ") has a parent: give it its place in the tables or name it windowless";
  for (const TypeTable& t : Types()) {
    const std::string name(types[static_cast<size_t>(t.type)].mnemonic);
    const int form = t.makesParentWindow ? 3 : 0;
    for (const SharedRow& s : SharedRows()) {
      const Row* w = WriterNamed(t.type, s.writer);
      if (!w || (t.type == 30 && std::string_view(s.writer) == "CtlWriteVisible")) continue;  // shows the form
      std::vector<std::string> reads;
      for (const char* handler : s.readers)
        if (const Row* r = ReaderHandled(t.type, handler)) reads.emplace_back(r->mnemonic);
      BeforeWindow(t.type, form, name, {std::string(w->mnemonic) + " " + s.operand}, reads, s.window);
    }
    if (types[static_cast<size_t>(t.type)].font) BeforeWindow(t.type, form, name, {"202 (17)"}, {"202", "Height"}, {});
    for (const BeforeRow& r : t.before) BeforeWindow(t.type, form, name, r.writes, r.reads, r.window);
    // Nothing of it made the window of form 0.
    if (!t.makesParentWindow) {
      std::ostringstream saved;
      saved.swap(p_);
      Show(name + ": no window before", "((" + FindForm(0) + " = 0) and (" + FindForm(5) + " = 0))", "-1");
      beforeWrites_ += p_.str();
      p_.swap(saved);
    }
  }
  std::ostringstream program;
  program << "; Generated by tests/unit/window_state_test.cpp from its tables. Do not\n"
             "; edit; TAILRUN_REGENERATE=1 writes it again.\n"
             ".sub show                     ; \"label value\"\n"
             "  print_stdout (p0.0 + \" \" + [fn number_to_text p7.1]) 0\n"
             "  end_sub\n"
             ".endsub\n"
             ".sub counted                  ; an event that must not come\n"
             "  let 7 9 (v7.9 + 1)\n"
             "  end_sub\n"
             ".endsub\n"
             ".main\n"
             "dim 0 1 7 20\n"
             "dim 0 1 68 0\n"
             "dim 0 1 30 6\n";
  for (int f = 0; f < 7; ++f) {
    program << "object 30 " << f << " Caption (\"" << kCaptions[f] << "\")\n"
            << "object 30 " << f << " ClientWidth (400)\n"
            << "object 30 " << f << " ClientHeight (300)\n";
    if (!Hidden(f)) program << "object 30 " << f << " Show\n";
  }
  program << "; writes once the windows exist\n" << afterWrites_ << "; writes before the windows exist\n" << beforeWrites_;
  p_.swap(program);
  for (int f = 0; f < 7; ++f)
    if (Hidden(f)) Line("object 30 " + std::to_string(f) + " Show");
  for (int f : hiddenForms_) Line("object " + Obj(30, f) + " Show");
  Line("doevents");
  for (const Check& c : shownChecks_) Show(c.label, "(" + c.a + " = " + c.b + ")", "-1");
  for (const TypeTable& t : Types()) Remake(t);
  Line("print_stdout (\"done\") 0");
  // Out at once: the runtime's shutdown would hide its many forms one by
  // one, each a wait under an X server without a window manager.
  Line("end");
  out_ << "done\n";
  return {p_.str(), out_.str()};
}

TEST(WindowState, TheGeneratedProgramIsCurrent) {
  const Generated g = Generator().Run();
  ExpectGeneratedGuiProgram("window_state", g.program, g.output, 120);
}

}  // namespace
}  // namespace tailrun::test
