// Fuzz target: the edit mask notation of masked edits. The input is a mask
// (up to the first newline) and a text. Every text the mask gives has one
// character per mask position, keeps the literals in their places, and the
// input positions it names are the ones that are not literals.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "toolkit/edit_mask.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "edit mask: %s\n", what);
  std::abort();
}

void CheckShape(const tailrun::EditMask& m, const std::string& edit, const std::string& empty) {
  if (edit.size() != m.Length()) Fail("an edit text whose length is not the mask's");
  for (size_t i = 0; i < edit.size(); ++i)
    if (m.IsLiteral(i) && edit[i] != empty[i]) Fail("a literal out of its place");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nl = input.find('\n');
  const std::string mask = input.substr(0, nl);
  const std::string text = nl == std::string::npos ? std::string() : input.substr(nl + 1);
  const tailrun::EditMask m(mask);
  const std::string empty = m.EmptyEditText();
  if (empty.size() != m.Length() || m.Empty() != (m.Length() == 0)) Fail("the empty text has the wrong length");
  CheckShape(m, m.FormatEditText(text), empty);
  const std::string edit = m.EditTextFromText(text);
  CheckShape(m, edit, empty);
  const std::string back = m.TextFromEditText(edit);
  if (back.size() > m.Length() || (!back.empty() && back.back() == ' ')) Fail("a text longer than the mask or with trailing blanks");
  for (size_t i = 0; i <= m.Length() + 1; ++i) {
    const size_t next = m.NextInput(i);
    if (next < m.Length() && (next < i || m.IsLiteral(next))) Fail("NextInput names a literal or goes back");
    if (next > m.Length()) Fail("NextInput beyond the mask");
    const size_t prev = m.PreviousInput(i);
    if (prev != std::string::npos && (prev >= i || m.IsLiteral(prev))) Fail("PreviousInput names a literal or goes on");
    for (int c = 0; c < 256; c += 37)
      if (m.Accept(i, static_cast<char>(c)) != 0 && (i >= m.Length() || m.IsLiteral(i))) Fail("a literal position accepts");
  }
  return 0;
}
