// The fourteen font selectors: on a font object as selectors 0 to 13, on
// the own font of a form or control as 200 to 213.
#pragma once
#include <cstdint>

#include "toolkit/graphics.h"

namespace tailrun {

class Eval;

inline constexpr uint8_t kFontSubSelectorBase = 200;
inline constexpr uint8_t kFontSelectorCount = 14;

// Reads the selector's operands and changes the font (selectors outside
// 0..13 read nothing).
void WriteFontSelector(TFont& font, uint8_t selector);
// Reads the selector's operands and pushes its value (nothing for
// selectors outside 0..13 and for the write-only ones).
void ReadFontSelector(TFont& font, uint8_t selector, Eval& e);

}  // namespace tailrun
