// The edit-mask notation of masked edits: parsing the three fields, what
// each position accepts and converts, and the text with and without the
// literals.
#include <gtest/gtest.h>

#include "toolkit/edit_mask.h"

namespace tailrun {
namespace {

// Checks how an edit mask drives a masked text field: the mask is split at its semicolons into
// pattern, literal-saving flag and blank character, and the other operations then work by position
// in the edit text. Omitted fields fall back to saving literals and to an underscore.
TEST(EditMask, FieldsAndEmptyText) {
  struct Case {
    const char* mask;
    const char* empty;
    bool saves;
    char blank;
  } cases[] = {
      {"000", "___", true, '_'},
      {"(999) 000-0000;1;_", "(___) ___-____", true, '_'},
      {"00/00;0;*", "**/**", false, '*'},
      {"!>LL\\-00;1; ", "  -  ", true, ' '},
      {"99:99", "__:__", true, '_'},
      {"a_c", "_ _", true, '_'},
  };
  for (const Case& c : cases) {
    EditMask m(c.mask);
    EXPECT_EQ(m.EmptyEditText(), c.empty) << c.mask;
    EXPECT_EQ(m.SavesLiterals(), c.saves) << c.mask;
    EXPECT_EQ(m.Blank(), c.blank) << c.mask;
  }
  EXPECT_TRUE(EditMask("").Empty());
}

TEST(EditMask, AcceptsAndConverts) {
  // The case marks take no position: L is 0, l is 1, and the last L is 8.
  EditMask m(">L<l0#aAcC<>L");
  EXPECT_EQ(m.Accept(0, 'a'), 'A');
  EXPECT_EQ(m.Accept(0, '1'), 0);
  EXPECT_EQ(m.Accept(1, 'Q'), 'q');
  EXPECT_EQ(m.Accept(2, '7'), '7');
  EXPECT_EQ(m.Accept(2, 'x'), 0);
  EXPECT_EQ(m.Accept(3, '-'), '-');
  EXPECT_EQ(m.Accept(3, '+'), '+');
  EXPECT_EQ(m.Accept(4, '5'), '5');
  EXPECT_EQ(m.Accept(4, '!'), 0);
  EXPECT_EQ(m.Accept(6, ' '), ' ');
  EXPECT_EQ(m.Accept(8, 'x'), 'x');  // <> ends the conversion
  EXPECT_EQ(m.Accept(9, 'x'), 0);    // past the end
}

TEST(EditMask, TextWithAndWithoutLiterals) {
  EditMask saved("(000) 000;1;_");
  EXPECT_EQ(saved.EditTextFromText("(123) 45"), "(123) 45_");
  EXPECT_EQ(saved.TextFromEditText("(123) 45_"), "(123) 45");
  EditMask plain("00/00;0;*");
  EXPECT_EQ(plain.EditTextFromText("1234"), "12/34");
  EXPECT_EQ(plain.EditTextFromText("1x3"), "1*/3*");
  EXPECT_EQ(plain.TextFromEditText("12/3*"), "123");
  EXPECT_EQ(plain.FormatEditText("9a/87"), "9*/87");
  EXPECT_EQ(plain.NextInput(2), 3u);
  EXPECT_EQ(plain.PreviousInput(3), 1u);
  EXPECT_EQ(plain.PreviousInput(0), std::string::npos);
  EXPECT_EQ(plain.NextInput(5), 5u);
  // A caret past the mask (after a longer text) looks back from its end.
  EXPECT_EQ(plain.PreviousInput(9), 4u);
  EXPECT_EQ(EditMask("").PreviousInput(1), std::string::npos);
}

}  // namespace
}  // namespace tailrun
