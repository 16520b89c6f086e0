// The fourteen font meanings: on a font object as its selectors 0 to 13, on
// the own font of a form or control as its selectors 200 to 213. Each reads
// its own operands (writers) or pushes one value (readers).
#pragma once

#include "toolkit/graphics.h"

namespace tailrun {

class Eval;

void FontWriteColor(TFont& font);
void FontWriteName(TFont& font);
void FontWriteSize(TFont& font);
void FontWriteAddStyles(TFont& font);
void FontWriteDelStyles(TFont& font);
void FontWriteDiscardOne(TFont& font);  // read-only selectors: the value is discarded
void FontWriteDiscardTwo(TFont& font);
void FontWriteHandle(TFont& font);
void FontWriteCharSet(TFont& font);
void FontWritePitch(TFont& font);
void FontWriteBold(TFont& font);
void FontWriteItalic(TFont& font);
void FontWriteUnderline(TFont& font);
void FontWriteStrikeOut(TFont& font);

void FontReadColor(TFont& font, Eval& e);
void FontReadName(TFont& font, Eval& e);
void FontReadSize(TFont& font, Eval& e);
void FontReadScreenFontCount(TFont& font, Eval& e);
void FontReadScreenFontName(TFont& font, Eval& e);
void FontReadHandle(TFont& font, Eval& e);
void FontReadCharSet(TFont& font, Eval& e);
void FontReadPitch(TFont& font, Eval& e);
void FontReadBold(TFont& font, Eval& e);
void FontReadItalic(TFont& font, Eval& e);
void FontReadUnderline(TFont& font, Eval& e);
void FontReadStrikeOut(TFont& font, Eval& e);

}  // namespace tailrun
