/*
 * Turns strings, floats, integers and bytes into text and parses such text back. The float writers
 * try increasing precision until the text reads back to the same bits, and the literal writers add
 * spellings for NaN and infinity. The parsers accept whole texts only and return an empty optional
 * otherwise.
 */
#include "text_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tailasm {

std::string QuoteText(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and index kHex out of bounds.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 32 || c >= 127) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

namespace {
void EnsureFloatSpelling(std::string& s) {
  // 5 becomes 5.0, while 1e+20 is left alone.
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
}
}  // namespace

std::string DoubleText(double v) {
  char buf[64];
  // 17 significant digits identify any finite double, so the loop ends with an exact text; 0.1
  // already succeeds at 15.
  for (int prec = 15; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    double back = std::strtod(buf, nullptr);
    // Comparing bits rather than values keeps -0.0 apart from 0.0.
    if (std::memcmp(&back, &v, sizeof v) == 0) break;
  }
  std::string s = buf;
  EnsureFloatSpelling(s);
  return s;
}

std::string FloatText(float v) {
  char buf[64];
  // The same search for float, where 9 digits are enough.
  for (int prec = 6; prec <= 9; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(v));
    float back = std::strtof(buf, nullptr);
    if (std::memcmp(&back, &v, sizeof v) == 0) break;
  }
  std::string s = buf;
  EnsureFloatSpelling(s);
  return s;
}

std::string DoubleLiteral(double v) {
  if (std::isnan(v)) {
    // Decimal text would lose a NaN's sign and payload, so its bits are written instead.
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    char buf[40];
    std::snprintf(buf, sizeof buf, "f64:0x%016llx", static_cast<unsigned long long>(bits));
    return buf;
  }
  if (std::isinf(v)) return v < 0 ? "f64:-inf" : "f64:inf";
  return DoubleText(v);
}

std::string FloatLiteral(float v) {
  if (std::isnan(v)) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    char buf[24];
    std::snprintf(buf, sizeof buf, "f32:0x%08x", bits);
    return buf;
  }
  if (std::isinf(v)) return v < 0 ? "f32:-inf" : "f32:inf";
  // Finite floats carry the prefix too, since a bare number is how DoubleLiteral writes a double.
  return "f32:" + FloatText(v);
}

std::string HexBytes(const uint8_t* data, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += kHex[data[i] >> 4];
    s += kHex[data[i] & 15];
  }
  return s;
}

std::optional<uint64_t> ParseUnsigned(std::string_view t) {
  int base = 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  // 20 digits are enough for the largest 64-bit decimal; leading zeros count towards the limit.
  if (t.empty() || t.size() > 20) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    // Tests before multiplying, as unsigned overflow would wrap unnoticed: 18446744073709551615
    // passes, while a last digit of 6 fails.
    if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return std::nullopt;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return v;
}

std::optional<double> ParseDouble(std::string_view text) {
  std::string s(text);
  if (s.empty() || s.size() > 400) return std::nullopt;
  // Only plain decimal spellings: digits, '.', exponent.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Rejects texts that pass the character filter but are not one number, such as 1.5.2 or 1e.
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  std::string s(text);
  if (s.empty() || s.size() > 400) return std::nullopt;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
  char* end = nullptr;
  // Parsing straight to float avoids rounding twice, first to double and then to float.
  float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

bool IsHexText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

void AppendHexBytes(std::string_view h, std::vector<uint8_t>& out) {
  // Setting bit 0x20 lowers a letter's case, so F gives 15. Input must already be hex digits, as
  // IsHexText checks; nothing is validated here.
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  if (h.size() == 1) {
    out.push_back(static_cast<uint8_t>(digit(h[0])));
    return;
  }
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<uint8_t>(digit(h[i]) * 16 + digit(h[i + 1])));
}

}  // namespace tailasm
