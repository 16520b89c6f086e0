// Splitting a command line into arguments the way Windows programs split
// theirs: spaces and tabs separate arguments outside double quotes; a quote
// opens or closes a quoted part (two quotes inside one give a quote);
// 2n backslashes before a quote give n backslashes, 2n + 1 give n and a
// literal quote; other backslashes are kept.
#pragma once
#include <string>
#include <vector>

namespace tailrun {

// All arguments, the program's name first (it ends at the first space or
// tab, or at its closing quote, with no backslash rules).
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace tailrun
