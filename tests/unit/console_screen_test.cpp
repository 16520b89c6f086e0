// The console screen's own state: the text attribute, the page buffers and
// the page cursor. (The host build has no console, so only the buffers
// change; the visible console is tested under Wine.)
#include <gtest/gtest.h>

#include "console/console_screen.h"

namespace tailrun {
namespace {

class ConsoleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ConsoleStart(); }
};

TEST_F(ConsoleScreenTest, ColoursCombineIntoTheAttribute) {
  EXPECT_EQ(gScreen.textAttribute, 7);
  SetForeground(14);
  SetBackground(1);
  EXPECT_EQ(gScreen.textAttribute, 30);
  SetForeground(0x2F);  // only the low four bits
  EXPECT_EQ(gScreen.textAttribute, 31);
}

TEST_F(ConsoleScreenTest, PrintToPageRunsOnWithoutWrapping) {
  Locate(79, 1);
  PrintToPage(2, "xyz");
  EXPECT_EQ(gScreen.pages[2][78].ch, 'x');
  EXPECT_EQ(gScreen.pages[2][79].ch, 'y');
  EXPECT_EQ(gScreen.pages[2][80].ch, 'z');
  EXPECT_EQ(gScreen.pages[2][80].attr, 7);
  EXPECT_EQ(gScreen.pageColumn, 81);
}

TEST_F(ConsoleScreenTest, WritesStayInsideThePages) {
  Locate(1, 25);  // cell 1920: a long text reaches past the last cell
  PrintToPage(7, std::string(200, 'q'));
  EXPECT_EQ(gScreen.pages[7][2000].ch, 'q');
  PrintToPage(8, "x");   // no such page
  PrintToPage(-1, "x");
  PokePage(9, 0, 65);
  EXPECT_EQ(PeekPage(9, 0), 0);
  PokePage(3, 4001, 65);  // past the cells
  EXPECT_EQ(PeekPage(3, 4001), 0);
}

TEST_F(ConsoleScreenTest, PokeAndPeekPages) {
  PokePage(4, 161, 30);    // attribute of cell 80: row 1, column 0
  PokePage(4, 160, 0x141);  // the character keeps the low byte
  EXPECT_EQ(gScreen.pages[4][80].attr, 30);
  EXPECT_EQ(gScreen.pages[4][80].ch, 0x41);
  EXPECT_EQ(PeekPage(4, 161), 30);
  EXPECT_EQ(PeekPage(4, 160), 0x41);
  CopyPage(4, 6);
  EXPECT_EQ(PeekPage(6, 161), 30);
  CopyPage(4, 8);  // no such page: nothing
}

}  // namespace
}  // namespace tailrun
