// Conversions between numbers and texts that the evaluator, the variants,
// the print statements and the built-ins share.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

// The general decimal form with P significant digits: shortest digits,
// scientific form when the decimal exponent is above P or below -3, the
// current decimal separator; "INF" and "NAN" for the special values.
std::string GeneralForm(long double x, int precision);

// The numeric-text reader: the number that the leading numeric characters of
// s spell, with the current decimal separator. Raises the conversion error
// when the accepted characters are not a number.
double TextToNumber(const std::string& s);

// Integer to decimal text.
std::string IntToText(int64_t v);

}  // namespace tailrun
