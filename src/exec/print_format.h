// Number formatting of the print statements.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

// kw_print: integers as such, other integral values with one decimal in 16
// characters, fractions with nine decimals in at least 9 characters.
std::string FormatPrintNumber(double v);

// kw_print_stdout and the screen pages: integer text or the general form.
std::string FormatNumberAsText(double v);

// Writes a value (texts as they are, numbers formatted as by kw_print) and,
// if asked, a line end through the console text channel; raises the I/O
// error where the process has no such channel.
void PrintToTextChannel(double n, std::string& s, uint8_t kind, bool lineEnd);

// Ends the printer job if one is open (which sends it).
void ClosePrinterFile();

}  // namespace tailrun
