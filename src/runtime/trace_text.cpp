/*
 * Decodes a statement when its position is first asked for and returns the stored line afterwards,
 * so a loop pays for decoding once. Subroutine names are gathered on the first miss.
 * ResetStatementTexts must run whenever rt.code changes.
 */
#include "runtime/trace_text.h"

#include <map>
#include <unordered_map>

#include "runtime/state.h"
#include "tailasm/dump_decode.h"

namespace tailrun {
namespace {

struct Texts {
  bool named = false;
  std::map<uint32_t, std::string> subNames;
  std::unordered_map<uint32_t, std::string> byPosition;
};
Texts gTexts;

}  // namespace

void ResetStatementTexts() { gTexts = Texts{}; }

const std::string& StatementTextAt(uint32_t position) {
  Texts& t = gTexts;
  auto it = t.byPosition.find(position);
  if (it != t.byPosition.end()) return it->second;
  if (!t.named) {
    t.subNames = tailasm::SubroutineNames(rt.code.data, rt.code.size);
    t.named = true;
  }
  return t.byPosition[position] = tailasm::StatementLine(rt.code.data, rt.code.size, position, &t.subNames);
}

}  // namespace tailrun
