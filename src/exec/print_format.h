// Number formatting of the print statements.
#pragma once
#include <string>

namespace tailrun {

// kw_print: integers as such, other integral values with one decimal in 16
// characters, fractions with nine decimals in at least 9 characters.
std::string FormatPrintNumber(double v);

// kw_print_stdout and the screen pages: integer text or the general form.
std::string FormatNumberAsText(double v);

}  // namespace tailrun
