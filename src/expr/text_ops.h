// The string built-ins' text operations, apart from reading their arguments.
// Texts are byte strings; positions are 1-based and clamp as the functions
// describe. Internal to src/expr.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

// start below 1 counts as 1; start beyond the length or count <= 0 gives "";
// a count reaching past the end is cut there.
std::string CopyPart(const std::string& s, int64_t start, int64_t count);
// Nothing when start < 1, start > length or count <= 0; count cut at the end.
void DeletePart(std::string& s, int64_t start, int64_t count);
// Places t before the character at index; index < 1 counts as 1, an index
// beyond the length appends.
void InsertPart(const std::string& t, std::string& s, int64_t index);
// Position of the first occurrence of t in s; 0 if none or t is empty.
int64_t Find(const std::string& t, const std::string& s);
// Position of the last occurrence of t in h; 0 if none, t empty or longer.
int64_t FindLast(const std::string& h, const std::string& t);

int64_t CountOccurrences(const std::string& s, const std::string& t);
std::string ReplaceAll(const std::string& s, const std::string& t, const std::string& u);
// The n-th field of s when t separates fields.
std::string Field(const std::string& s, const std::string& t, int32_t n);

std::string UpperBytes(std::string s);
std::string LowerBytes(std::string s);
std::string TrimLeftSpaces(const std::string& s);
std::string TrimRightSpaces(const std::string& s);

// The digits of s read in base `from`, written in base `to`; "" for zero.
std::string ConvertBase(std::string s, int32_t from, int32_t to);
// Eight upper-case hexadecimal digits of the 32-bit two's complement.
std::string HexText(int32_t v);

}  // namespace tailrun
