// Splitting a command line the way Windows programs split theirs.
#include <gtest/gtest.h>

#include "runtime/command_line.h"

namespace tailrun {
namespace {

using Args = std::vector<std::string>;

// Backslashes are special only before a quote, where each pair becomes one: four and a quote give
// two and open a quoted part, three give one and a literal quote. Inside quotes a doubled quote
// stands for one, and an unclosed quote runs to the end.
TEST(CommandLine, SplitsAsWindowsPrograms) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"prog", {"prog"}},
      {"\"C:\\Program Files\\app.exe\" a b", {"C:\\Program Files\\app.exe", "a", "b"}},
      {"prog  one\t two ", {"prog", "one", "two"}},
      {"prog \"two words\" \"\" last", {"prog", "two words", "", "last"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \\\"quoted\\\"", {"prog", "\"quoted\""}},
      {"prog a\\\\\\\\\"b c\"", {"prog", "a\\\\b c"}},
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
      {"prog C:\\dir\\ x", {"prog", "C:\\dir\\", "x"}},
      {"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
      {"prog \"open", {"prog", "open"}},
      {"", {""}},
  };
  // An empty line still yields one empty argument.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
}  // namespace tailrun
