// The reference of every name: docs/reference.md is what `tailasm ref`
// writes from the rows, one name finds its entries, and every event row of
// the object tables has a kind that says what its handler receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../tools/tailasm/event_rows.h"
#include "../../tools/tailasm/layout_help.h"
#include "../../tools/tailasm/reference.h"
#include "../../tools/tailasm/tables.h"

namespace tailasm {
namespace {

namespace fs = std::filesystem;

TEST(TailasmReference, TheCheckedInFileIsCurrent) {
  fs::path file = fs::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "reference.md";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::string checkedIn((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(checkedIn == ReferenceText())
      << "docs/reference.md differs from the tables: run build/host/tailasm ref -o docs/reference.md";
}

struct Lookup {
  const char* name;
  const char* found;  // a text of the entry
};

const Lookup kLookups[] = {
    {"let", "statement `let` (op_let, opcode 1): operands b w E"},
    {"op_let", "statement `let`"},
    {"if", "jumps to J when the condition is false"},
    {"mid_part", "built-in function `mid_part` (FnMidPart"},
    {"FnMidPart", "built-in function `mid_part`"},
    {"prop", "expression token `prop`"},
    {"add", "operator `add` (OpAdd"},
    {"+", "operator `add`"},
    {"form", "### form (30)"},
    {"30", "### form (30)"},
    {"FORM", "### form (30)"},
    {"Parent", "selector `Parent` of button (32), writer 4: operands @objop (@objop: an object operand"},
    {"OnMouseDown", "N1 X `p7.1`"},
    {"OnClose", "N0 is read back after the handler"},
    {"MouseDown", "event MouseDown (DispatchMouseDown)"},
    {"DispatchScroll", "N1 is read back"},
    {"WndProc", "N1 message number `p7.1`"},
    {"OnHint", "S0 the long part of the application's current hint `p0.0`"},
    {"@objop", "layout `@objop`"},
};

TEST(TailasmReference, ANameFindsItsEntries) {
  for (const Lookup& c : kLookups) {
    SCOPED_TRACE(c.name);
    std::string entry = ReferenceEntry(c.name);
    EXPECT_NE(entry.find(c.found), std::string::npos) << entry;
  }
  EXPECT_EQ(ReferenceEntry("no_such_name"), "");
}

// Every writer row that stores an event handler has a kind that says what
// the handler receives; every kind of event is some type's event.
TEST(TailasmReference, EveryEventRowHasItsKind) {
  std::vector<bool> used(EventKinds().size(), false);
  for (int type = 0; type < 256; ++type)
    for (const TypeEvent& e : EventsOfType(type)) {
      EXPECT_NE(e.kind, nullptr) << "type " << type << " " << e.row->mnemonic;
      if (e.kind) used[static_cast<size_t>(e.kind - EventKinds().data())] = true;
    }
  for (size_t i = 0; i < used.size(); ++i) EXPECT_TRUE(used[i]) << EventKinds()[i].kind;
}

// The receives texts are read by slot: every item starts with Nk, Sk or Rk,
// the sender slot is an R item and the read-back slots are N items of it.
TEST(TailasmReference, HandlerParametersAreWrittenBySlot) {
  for (const EventKindRow& k : EventKinds()) {
    SCOPED_TRACE(std::string(k.kind));
    std::string receives(k.receives);
    size_t at = 0;
    for (;;) {
      ASSERT_LT(at + 1, receives.size());
      EXPECT_NE(std::string("NSR").find(receives[at]), std::string::npos) << receives.substr(at);
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(receives[at + 1]))) << receives.substr(at);
      at = receives.find("; ", at);
      if (at == std::string::npos) break;
      at += 2;
    }
    if (k.sender >= 0) {
      EXPECT_NE(receives.find("R" + std::to_string(k.sender) + " sender"), std::string::npos);
    }
    if (!k.inout.empty()) {
      EXPECT_NE(receives.find(std::string(k.inout) + " "), std::string::npos);
    }
  }
}

// Every special layout a row uses is explained.
TEST(TailasmReference, EveryLayoutOfTheRowsIsExplained) {
  const Tables& t = GetTables();
  auto check = [](const Row& r) {
    std::string_view layout = r.layoutText;
    for (size_t at = layout.find('@'); at != std::string_view::npos; at = layout.find('@', at + 1)) {
      size_t end = at + 1;
      while (end < layout.size() && (std::isalnum(static_cast<unsigned char>(layout[end])) || layout[end] == '_')) ++end;
      EXPECT_NE(FindLayoutHelp(layout.substr(at, end - at)), nullptr) << r.mnemonic << " " << layout;
    }
  };
  for (const RowTable* table : {&t.statements, &t.keywords, &t.tokens, &t.builtins})
    for (const Row& r : table->rows()) check(r);
  for (const Row& r : t.selectorRows) check(r);
}

}  // namespace
}  // namespace tailasm
