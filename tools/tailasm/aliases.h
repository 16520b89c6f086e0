// Named aliases of the text format:
//
//   .var NAME vT.N | aT.N | pK.S | TYPE INDEX   a variable, an array, a parameter or an object
//   .const NAME NUMBER | "TEXT"                 a constant
//
// From its line on, NAME stands for what follows it, wherever the text
// takes that (expressions, operands, object names). Aliases are replaced in
// the tokens before the statements are read.
#pragma once
#include <string_view>

#include "lexer.h"

namespace tailasm {

// Takes the .var and .const lines out of src and replaces every later use
// of their names. A faulty definition is added to src.errors.
void ExpandAliases(LexedSource& src);

// True when a name belongs to the text format or the tables (mnemonics,
// selector and type names, words such as "to" and "ref"): it cannot be an
// alias.
bool IsReservedName(std::string_view name);

}  // namespace tailasm
