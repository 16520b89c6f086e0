#include "layout_help.h"

#include <cctype>
#include <iterator>
#include <vector>

namespace tailasm {
namespace {

constexpr LayoutHelp kHelp[] = {
    {"b", "a byte 0..255"},
    {"w", "a 16-bit number -32768..65535"},
    {"d", "a 32-bit number"},
    {"m", "a marker byte (11: absent, or the end of a list)"},
    {"J", "a label, or a jump offset +N / -N"},
    {"A", "a subroutine name (or @name, or an address)"},
    {"E", "an expression: (infix), [postfix] or a single value"},
    {"S", "a subscript list: the count, then that many expressions: 2 (1) (v3.4)"},
    {"D", "a dimension list: {(10), (1 to 5)}"},
    {"N R", "call arguments: (k7 (1 + 2), k0 \"hi\", ref 9 3 0); the count is that of the list"},
    {"m(X)", "_ when X is absent, else X"},
    {"m(X|Y)", "X, or _ Y"},
    {"*(X)", "a list {X, X, ...}"},
    {"?", "operands the tables do not describe: .bytes ..."},
    {"@let_param", "KIND SLOT, then E (kinds 0..7, 9), S E (13..20, 22), nothing (21), or for an object kind "
                   "the selector and its operands"},
    {"@dim", "KEEP KIND, then for kind 1 TYPE NUMBER, for kind 3 D TYPE NUMBER (E after it for type 8; "
             "no NUMBER for printer, clipboard, application)"},
    {"@for", "1 TYPE NUMBER START END STEP J"},
    {"@locate", "the markers and expressions in stream order: 0 (row) 0 (col) 11"},
    {"@case", "N, then items KIND E (kinds 2, 19) or KIND E BYTE E (ranges), then J"},
    {"@fill_array", "TYPE ARRAY {E, ...} (types 8 and up: no list)"},
    {"@literal", "TYPE VALUE"},
    {"@builtin", "NAME-or-CODE, then that function's operands"},
    {"@param", "KIND SLOT, then S (kinds 13..20, 22) or for an object kind the selector and its operands"},
    {"@record", "0 KEEP KIND NUMBER-or-D NUMBER and the field list, or 63 NUMBER and a field value"},
    {"@record_element", "63 ARRAY S, then a field value"},
    {"@record_copy", "B TARGET KIND SOURCE, then S unless KIND is 37"},
    {"@record_element_copy", "B TARGET S KIND SOURCE, then S unless KIND is 37"},
    {"@rfield", "NUMBER FORM; form 1: TYPE FIELD, then S for types 14..21"},
    {"@rafield", "ARRAY S TYPE FIELD, then S for types 14..21"},
    {"@rsize", "FORM NUMBER, then S unless FORM is 37"},
    {"@libcall", "\"LIBRARY\" \"FUNCTION\" COUNT RESULT (ARGS)"},
    {"@libproc", "\"LIBRARY\" \"FUNCTION\" COUNT (ARGS)"},
    {"@array_operand", "0 TYPE ARRAY (dim), or 12 SLOT TYPE (dim)"},
    {"@var_operand", "FORM NUMBER TYPE, then S unless FORM is 1"},
    {"@variant_operand", "1 NUMBER, 3 ARRAY S, or 12 KIND SLOT (then S unless KIND is 9)"},
    {"@object", "TYPE INDEX SELECTOR, then the selector's operands"},
    {"@object_element", "TYPE ARRAY S SELECTOR, then the selector's operands"},
    {"@prop", "TYPE INDEX SELECTOR, then the reader selector's operands"},
    {"@aprop", "TYPE ARRAY S SELECTOR, then the reader selector's operands"},
    {"@objop", "an object operand: KIND TYPE, then SLOT (kind 12) or INDEX (other kinds; 8 names the object "
               "by index), and ARRAY S for kind 29: 8 form 2"},
    {"@ref", "a reference argument: TYPE KIND, then SLOT (kind 12) or INDEX: 47 8 1"},
    {"@ref_elem", "TYPE KIND, then SLOT (kind 12) or INDEX, and S for kind 29"},
    {"@copy_source", "TYPE KIND INDEX for every kind, S after it for kind 29: 66 8 3"},
    {"@stream_array", "FORM TYPE, then ARRAY (form 3) or SLOT, then S and the count E"},
    {"@field_operand", "KIND, then for 37 RECORD, for 38 ARRAY S, then FIELDTYPE FIELD"},
    {"@byte_array", "a byte-array variable number, or -1 SLOT"},
    {"@member_put", "0, or 1 E (the value the member call assigns)"},
    {"@item_ref", "a menu item: KIND, then SLOT (kind 12) or INDEX, and S for kind 29"},
};

}  // namespace

const LayoutHelp* LayoutHelpBegin() { return std::begin(kHelp); }
const LayoutHelp* LayoutHelpEnd() { return std::end(kHelp); }

const LayoutHelp* FindLayoutHelp(std::string_view name) {
  for (const LayoutHelp& h : kHelp)
    if (h.name == name) return &h;
  return nullptr;
}

std::string ExplainLayout(std::string_view layout) {
  if (layout.empty()) return "no operands";
  std::vector<std::string> parts;
  auto add = [&](std::string_view name) {
    const LayoutHelp* h = FindLayoutHelp(name);
    if (!h) return;
    std::string part = std::string(h->name) + ": " + std::string(h->operands);
    for (const std::string& p : parts)
      if (p == part) return;
    parts.push_back(std::move(part));
  };
  for (size_t i = 0; i < layout.size(); ++i) {
    char c = layout[i];
    if (c == '@') {
      size_t start = i++;
      while (i < layout.size() && (std::isalnum(static_cast<unsigned char>(layout[i])) || layout[i] == '_')) ++i;
      add(layout.substr(start, i - start));
      --i;
    } else if (c == 'm' && i + 1 < layout.size() && layout[i + 1] == '(') {
      add(layout.find('|', i) != std::string_view::npos ? "m(X|Y)" : "m(X)");
    } else if (c == '*') {
      add("*(X)");
    } else if (c == 'N' || c == 'R') {
      add("N R");
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '?') {
      add(std::string_view(&layout[i], 1));
    }
  }
  std::string out(layout);
  if (parts.empty()) return out;
  out += " (";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "; " : "") + parts[i];
  return out + ")";
}

}  // namespace tailasm
