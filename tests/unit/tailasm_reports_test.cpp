// What the assembler tells the author: every error of a run (up to 20), each
// at its line and column, a wrong operand with the layout its row expects,
// and the warning for a subroutine that runs on past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/tailasm/assembler.h"

namespace tailasm {
namespace {

std::vector<std::string> Errors(const std::string& text) {
  try {
    AssembleText(text, "t.tasm", "");
  } catch (const AsmError& e) {
    return e.messages;
  }
  return {};
}

TEST(TailasmReports, EveryFaultyLineIsReportedAtItsColumn) {
  const std::string text =
      "let 3 0 1\n"             // 1: fine
      "lett 3 0 1\n"            // 2
      "let 3 0 \"abc\n"         // 3: the text itself
      "  print v3.0 300\n"      // 4
      "goto nowhere\n"          // 5: found when names are resolved
      "let 3 0 (1 +)\n"         // 6
      "object 74 0 Frob 1\n"    // 7
      "print 1 0\n";            // 8: fine
  const std::vector<std::string> want = {
      "t.tasm:2:1: unknown mnemonic 'lett'",
      "t.tasm:3:9: unterminated string",
      "t.tasm:4:14: marker byte 300 out of range 0..255",
      "t.tasm:5:6: unknown label 'nowhere'",
      "t.tasm:6:13: expected a value",
      "t.tasm:7:13: type 74 has no writer selector 'Frob'",
  };
  std::vector<std::string> got = Errors(text);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].rfind(want[i], 0), 0u) << got[i];
}

TEST(TailasmReports, AtMostTwentyErrorsAreReported) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "lett 3 0 1\n";
  std::vector<std::string> got = Errors(text);
  ASSERT_EQ(got.size(), kMaxErrors + 1);
  EXPECT_EQ(got[kMaxErrors - 1].rfind("t.tasm:20:1: unknown mnemonic", 0), 0u);
  EXPECT_EQ(got.back(), "t.tasm: stopped after 20 errors");
}

struct Hint {
  const char* text;
  const char* hint;  // what the report says after the fault
};

// A wrong operand names the row whose operands were being read and its layout.
const Hint kHints[] = {
    {"object button 0 Parent 8 form", "'Parent' (writer 4 of button) takes @objop (@objop: an object operand: KIND TYPE"},
    {"let 3 0", "'let' takes b w E (b: a byte 0..255; w: a 16-bit number"},
    {"end_sub 5", "'end_sub' takes no operands"},
    {"let 3 0 (mid_part(\"a\", 1))", "'mid_part' takes E E E"},
    {"let 3 0 [prop string_list 0 Item]", "'Item' (reader 10 of string_list) takes E"},
    {"call_at 1 (k7 1", ""},  // the text's own fault: no row
    {"lett 3 0 1", ""},
};

TEST(TailasmReports, AWrongOperandNamesTheLayoutItsRowExpects) {
  for (const Hint& c : kHints) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got = Errors(c.text);
    ASSERT_EQ(got.size(), 1u);
    if (*c.hint) EXPECT_NE(got[0].find(std::string("; ") + c.hint), std::string::npos) << got[0];
    else EXPECT_EQ(got[0].find(" takes "), std::string::npos) << got[0];
  }
}

TEST(TailasmReports, ABrokenBlockOrBracketIsOneError) {
  EXPECT_EQ(Errors("let 3 0 [1\n2\nlett\n").size(), 1u);              // never closed: the rest is that statement
  EXPECT_EQ(Errors("end\n.sub x\n print 1 0\n.endsub\n").size(), 1u);  // the .sub, not its .endsub too
  EXPECT_EQ(Errors("end\n.data\n.enddata\n").size(), 1u);
}

struct Ending {
  const char* last;  // the subroutine's statements
  bool warns;
};

const Ending kEndings[] = {
    {"end_sub", false},
    {"exit_sub", false},
    {"leave", false},
    {"goto top", false},
    {"exit_for top", false},
    {"return", false},
    {"end", false},
    {".bytes 0b", false},  // raw bytes: not known
    {"print 1 0", true},
    {"if 1 top", true},
    {"end_sub\nafter:", true},  // a jump to the label runs on
    {"", true},
};

TEST(TailasmReports, ASubThatRunsOnPastItsEndIsWarnedAbout) {
  for (const Ending& c : kEndings) {
    SCOPED_TRACE(c.last);
    std::string text = ".sub s\ntop:\n" + std::string(c.last) + "\n.endsub\n.main\nend\n";
    std::vector<std::string> warnings;
    ASSERT_NO_THROW(AssembleText(text, "t.tasm", "", &warnings));
    if (!c.warns) {
      EXPECT_TRUE(warnings.empty()) << warnings[0];
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("t.tasm:"), std::string::npos);
    EXPECT_NE(warnings[0].find(": warning: .sub s does not end with end_sub, exit_sub or a jump"), std::string::npos)
        << warnings[0];
  }
}

}  // namespace
}  // namespace tailasm
