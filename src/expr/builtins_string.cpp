// String built-in functions: taking texts apart, searching, building and
// converting them.
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "expr/conversions.h"
#include "expr/evaluator.h"
#include "expr/text_ops.h"
#include "expr/text_search.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

#define BUILTIN(code, name, mnemonic, layout) void name(Eval&);
#include "expr/builtin_table.def"

// ---------------------------------------------------------------------------
// Text operations

std::string CopyPart(const std::string& s, int64_t start, int64_t count) {
  const int64_t len = static_cast<int64_t>(s.size());
  if (start < 1) start = 1;
  if (start > len || count <= 0) return std::string();
  if (count > len - start + 1) count = len - start + 1;
  return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void DeletePart(std::string& s, int64_t start, int64_t count) {
  const int64_t len = static_cast<int64_t>(s.size());
  if (start < 1 || start > len || count <= 0) return;
  if (count > len - start + 1) count = len - start + 1;
  s.erase(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void InsertPart(const std::string& t, std::string& s, int64_t index) {
  const int64_t len = static_cast<int64_t>(s.size());
  if (s.size() + t.size() > kMaxTextBytes) RaiseTextTooLong("text with an insertion");
  if (index < 1) index = 1;
  if (index > len) s += t;
  else s.insert(static_cast<size_t>(index - 1), t);
}

int64_t Find(const std::string& t, const std::string& s) {
  if (t.empty()) return 0;
  size_t q = FindBytes(s, t);
  return q == std::string::npos ? 0 : static_cast<int64_t>(q) + 1;
}

int64_t FindLast(const std::string& h, const std::string& t) {
  if (t.empty() || t.size() > h.size()) return 0;
  size_t q = h.rfind(t);
  return q == std::string::npos ? 0 : static_cast<int64_t>(q) + 1;
}

int64_t CountOccurrences(const std::string& s, const std::string& t) {
  if (t.empty()) return 0;
  int64_t n = 0;
  for (size_t q = FindBytes(s, t); q != std::string::npos; q = FindBytes(s, t, q + t.size())) ++n;
  return n;
}

std::string ReplaceAll(const std::string& s, const std::string& t, const std::string& u) {
  if (t.empty()) return s;
  std::string out;
  size_t from = 0;
  for (size_t q = FindBytes(s, t); q != std::string::npos; q = FindBytes(s, t, from)) {
    if (out.size() + (q - from) + u.size() > kMaxTextBytes) RaiseTextTooLong("text with replacements");
    out.append(s, from, q - from);
    out += u;
    from = q + t.size();
  }
  out.append(s, from, std::string::npos);
  return out;
}

// Each separator passed is overwritten with byte 1 in a working copy so that
// the next search finds the next one.
std::string Field(const std::string& s, const std::string& t, int32_t n) {
  if (n < 1) return std::string();
  std::string copy = s;
  int64_t start = 1;
  for (int32_t k = 1;; ++k) {
    int64_t q = Find(t, copy);
    if (q == 0) {
      if (k == n) return CopyPart(copy, start, static_cast<int64_t>(copy.size()) - start + 1);
      return std::string();
    }
    if (k == n) return CopyPart(copy, start, q - start);
    copy[static_cast<size_t>(q - 1)] = '\x01';
    start = q + static_cast<int64_t>(t.size());
  }
}

std::string UpperBytes(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string LowerBytes(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string TrimLeftSpaces(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

std::string TrimRightSpaces(const std::string& s) {
  size_t i = s.find_last_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(0, i + 1);
}

// Digits are not checked against the base: a byte below "0" wraps around as
// an unsigned byte and lower-case letters count 42 and up. The value is a
// 32-bit integer that wraps.
std::string ConvertBase(std::string s, int32_t from, int32_t to) {
  uint32_t value = 0;
  for (int i = 0; !s.empty(); ++i) {
    uint8_t c = static_cast<uint8_t>(s.back());
    s.pop_back();
    uint8_t digit = static_cast<uint8_t>(c < 58 ? c - 48 : c - 55);
    if (digit == 0) continue;
    long double place = std::pow(static_cast<long double>(from), static_cast<long double>(i));
    value += static_cast<uint32_t>(Round32(place * digit));
  }
  int32_t v = static_cast<int32_t>(value);
  if (v == 0) return std::string();
  if (to == 0) RaiseIntZeroDivide();
  // Base 1 and -1 never reach 0: the digits would grow until memory runs out.
  if (to == 1 || to == -1) RaiseOutOfMemory("converted digits");
  std::string out;
  while (v != 0) {
    int32_t d = v % to;
    out.insert(out.begin(), static_cast<char>(d <= 9 ? d + 48 : d + 55));
    v /= to;
  }
  return out;
}

std::string HexText(int32_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint32_t u = static_cast<uint32_t>(v);
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, u >>= 4) out[static_cast<size_t>(i)] = kDigits[u & 15];
  return out;
}

// ---------------------------------------------------------------------------
// Handlers

namespace {

constexpr int32_t kRepeatBufferSize = 2048;

// The text operand of mid_part and find, copied at the moment the operand is
// read into a buffer kept from call to call, so that the copy of a text
// variable reuses the buffer's room instead of allocating. One buffer per
// nesting level: an operand after it may call mid_part or find again.
std::deque<std::string> gOperandBuffers;
size_t gOperandDepth = 0;

struct OperandBuffer {
  std::string& text;
  OperandBuffer() : text(Take()) {}
  ~OperandBuffer() { --gOperandDepth; }
  OperandBuffer(const OperandBuffer&) = delete;
  OperandBuffer& operator=(const OperandBuffer&) = delete;
  static std::string& Take() {
    if (gOperandDepth == gOperandBuffers.size()) gOperandBuffers.emplace_back();
    return gOperandBuffers[gOperandDepth++];
  }
};

// Reads a text operand into out; returns its kind as EvalValue does.
uint8_t ReadTextOperand(double& n, std::string& out) {
  if (const std::string* v = LoneTextVariable()) {
    out.assign(*v);
    return 1;
  }
  return EvalValue(n, out);
}

}  // namespace

void FnTextToNumber(Eval& e) { e.PushNum(TextToNumber(EvalText())); }

void FnLeftPart(Eval& e) {
  std::string s = EvalText();
  int32_t n = Round32(EvalNumber());
  e.PushStr(CopyPart(s, 1, n));
}

void FnRightPart(Eval& e) {
  std::string s = EvalText();
  int64_t n = Round32(EvalNumber());
  int64_t start = static_cast<int64_t>(s.size()) - n + 1;
  if (start < 1) start = 1;
  e.PushStr(CopyPart(s, start, n));
}

void FnMidPart(Eval& e) {
  OperandBuffer buffer;
  std::string& s = buffer.text;
  double unused = 0;
  ReadTextOperand(unused, s);
  int32_t n = Round32(EvalNumber());
  int32_t m = Round32(EvalNumber());
  e.PushStr(CopyPart(s, n, m));
}

void FnCharOf(Eval& e) {
  e.PushStr(std::string(1, static_cast<char>(static_cast<uint8_t>(Round32(EvalNumber())))));
}

// The empty text has no first character; it gives 0.
void FnCodeOf(Eval& e) {
  std::string s = EvalText();
  e.PushNum(s.empty() ? 0.0 : static_cast<double>(static_cast<uint8_t>(s[0])));
}

void FnLength(Eval& e) {
  if (const std::string* s = LoneTextVariable()) {
    e.PushNum(static_cast<double>(s->size()));
    return;
  }
  e.PushNum(static_cast<double>(EvalText().size()));
}

void FnUpper(Eval& e) { e.PushStr(UpperBytes(EvalText())); }

void FnLower(Eval& e) { e.PushStr(LowerBytes(EvalText())); }

void FnTrimLeft(Eval& e) { e.PushStr(TrimLeftSpaces(EvalText())); }

void FnTrimRight(Eval& e) { e.PushStr(TrimRightSpaces(EvalText())); }

// Three expressions always; a string third one selects the form with a start
// position: (n, text, searched-for). Otherwise (text, searched-for, ignored).
void FnFind(Eval& e) {
  double n1 = 0, n3 = 0;
  OperandBuffer buffer;
  std::string& s1 = buffer.text;
  std::string s3;
  ReadTextOperand(n1, s1);
  std::string s2 = EvalText();
  if (EvalValue(n3, s3) != 1) {
    e.PushNum(static_cast<double>(Find(s2, s1)));
    return;
  }
  double n = n1 == 0 ? 1.0 : n1;
  int64_t q = Find(s3, CopyPart(s2, Round32(n), static_cast<int64_t>(s2.size())));
  e.PushNum(q != 0 ? static_cast<double>(q) + n - 1 : 0.0);
}

// The same forms; with a start position only the first n characters count.
void FnFindLast(Eval& e) {
  double n1 = 0, n3 = 0;
  std::string s1, s3;
  EvalValue(n1, s1);
  std::string s2 = EvalText();
  if (EvalValue(n3, s3) != 1) {
    e.PushNum(static_cast<double>(FindLast(s1, s2)));
    return;
  }
  double n = n1 == 0 ? 1.0 : n1;
  e.PushNum(static_cast<double>(FindLast(CopyPart(s2, 1, Round32(n)), s3)));
}

void FnCountOccurrences(Eval& e) {
  std::string s = EvalText();
  std::string t = EvalText();
  e.PushNum(static_cast<double>(CountOccurrences(s, t)));
}

// From a string the count is a 16-bit one (above 32767 nothing is built);
// from a character code the text comes from a 2048-byte buffer. The empty
// string's first character is byte 0.
void FnRepeatChar(Eval& e) {
  int32_t n = Round32(EvalNumber());
  double cn = 0;
  std::string cs;
  std::string out;
  if (EvalValue(cn, cs) == 1) {
    if (n > 0 && n <= 32767) out.assign(static_cast<size_t>(n), cs.empty() ? '\0' : cs[0]);
  } else {
    char c = static_cast<char>(static_cast<uint8_t>(Round32(cn)));
    int32_t count = std::min(n, kRepeatBufferSize);
    if (count > 0) out.assign(static_cast<size_t>(count), c);
  }
  e.PushStr(std::move(out));
}

void FnSpaces(Eval& e) {
  int32_t n = Trunc32(EvalNumber());
  std::string out;
  if (n > 0) {
    if (static_cast<size_t>(n) > kMaxTextBytes) RaiseTextTooLong("text of spaces");
    out.assign(static_cast<size_t>(n), ' ');
  }
  e.PushStr(std::move(out));
}

void FnDeletePart(Eval& e) {
  std::string s = EvalText();
  int32_t n = Round32(EvalNumber());
  int32_t m = Round32(EvalNumber());
  DeletePart(s, n, m);
  e.PushStr(std::move(s));
}

void FnInsertPart(Eval& e) {
  std::string t = EvalText();
  std::string s = EvalText();
  int32_t n = Round32(EvalNumber());
  InsertPart(t, s, n);
  e.PushStr(std::move(s));
}

void FnOverwrite(Eval& e) {
  std::string s = EvalText();
  std::string t = EvalText();
  int32_t n = Round32(EvalNumber());
  DeletePart(s, n, static_cast<int64_t>(t.size()));
  InsertPart(t, s, n);
  e.PushStr(std::move(s));
}

void FnReplaceAll(Eval& e) {
  std::string s = EvalText();
  std::string t = EvalText();
  std::string u = EvalText();
  e.PushStr(ReplaceAll(s, t, u));
}

void FnReverse(Eval& e) {
  std::string s = EvalText();
  std::reverse(s.begin(), s.end());
  e.PushStr(std::move(s));
}

void FnField(Eval& e) {
  std::string s = EvalText();
  std::string t = EvalText();
  int32_t n = Round32(EvalNumber());
  e.PushStr(Field(s, t, n));
}

void FnHex(Eval& e) { e.PushStr(HexText(Round32(EvalNumber()))); }

void FnBinary(Eval& e) { e.PushStr(ConvertBase(IntToText(Round32(EvalNumber())), 10, 2)); }

void FnConvertBase(Eval& e) {
  std::string s = EvalText();
  int32_t from = Round32(EvalNumber());
  int32_t to = Round32(EvalNumber());
  e.PushStr(ConvertBase(std::move(s), from, to));
}

}  // namespace tailrun
