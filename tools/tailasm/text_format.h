// Spelling of values in the text format, shared by the assembler and the
// disassembler so that what one prints the other reads back bit for bit.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tailasm {

// The scalar type codes as the text writes them: the prefix of a literal of
// the type (u8:5, f64:2.5; none for the texts and the variant).
struct ScalarTypeText {
  int code;
  std::string_view prefix;
  std::string_view meaning;
};
inline constexpr ScalarTypeText kScalarTypes[] = {
    {0, "", "text"},
    {1, "u8", "unsigned 8-bit integer"},
    {2, "i16", "signed 16-bit integer"},
    {3, "i32", "signed 32-bit integer"},
    {4, "u16", "unsigned 16-bit integer"},
    {5, "l32", "signed 32-bit integer (long)"},
    {6, "f32", "single (32-bit floating point)"},
    {7, "f64", "double (64-bit floating point)"},
    {8, "", "fixed-length text"},
    {9, "", "variant"},
};

// "text" with \" \\ \n \r \t and \xNN for every other byte below 32 or above 126.
std::string QuoteText(std::string_view bytes);

// Decimal text of a finite double that reads back to the same bits; always
// contains '.' or 'e' so that it is not taken for an integer.
std::string DoubleText(double v);
std::string FloatText(float v);

// Postfix short forms of float literals: 2.5, f64:inf, f64:0x7ff8000000000000,
// f32:1.5 ...
std::string DoubleLiteral(double v);
std::string FloatLiteral(float v);

// Lower-case hex of bytes, two digits each, no separators.
std::string HexBytes(const uint8_t* data, size_t n);

// Integer text: decimal or 0x hex, no sign. Empty when it is not one (or
// does not fit in 64 bits).
std::optional<uint64_t> ParseUnsigned(std::string_view text);
// Whole-text decimal float (strtod / strtof).
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
// True when text consists of hex digits only.
bool IsHexText(std::string_view text);
// Appends the bytes of hex digit pairs (a single digit is one byte).
void AppendHexBytes(std::string_view text, std::vector<uint8_t>& out);

}  // namespace tailasm
