// The reference of every name (docs/reference.md): type codes, statements,
// expression tokens, operators, built-in functions, the selectors of every
// object type with their operands, and what every event handler receives,
// generated from the rows the runtime reads.
#pragma once
#include <string>
#include <string_view>

namespace tailasm {

// The whole reference, as Markdown.
std::string ReferenceText();

// The entries named `name` (a mnemonic, a handler name, a selector or event
// name, a type's mnemonic or code, a layout such as @objop); exact names
// first, else the same name in another case. Empty when there is none.
std::string ReferenceEntry(std::string_view name);

}  // namespace tailasm
