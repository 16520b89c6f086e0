// What the operand layouts of the tables mean to the author of a .tasm text:
// one line for every layout letter and every special layout. The
// assembler's error reports and the reference (tailasm ref) read them.
#pragma once
#include <string>
#include <string_view>

namespace tailasm {

struct LayoutHelp {
  std::string_view name;     // "b", "E", "m(X)", "@objop" ...
  std::string_view operands; // how the text writes them
};

// Every entry, letters first.
const LayoutHelp* LayoutHelpBegin();
const LayoutHelp* LayoutHelpEnd();

// The entry of a letter ("b") or a special layout ("@objop"); null when
// there is none.
const LayoutHelp* FindLayoutHelp(std::string_view name);

// A layout string explained for a reader: the layout itself, then what its
// special layouts take, e.g. "@objop (KIND TYPE, then SLOT for kind 12 ...)".
// Empty layouts read "no operands".
std::string ExplainLayout(std::string_view layout);

}  // namespace tailasm
