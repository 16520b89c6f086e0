// What the windowless glyph buttons (speed buttons, oval buttons) share:
// the glyph face beside the caption and the move command. Their rows point
// at these under each family's own numbers.
#pragma once
#include "objects/object_model.h"

namespace tailrun {

void GlyphBtnWriteSpacing(const SelectorCall& c);
void GlyphBtnWriteLayout(const SelectorCall& c);     // 0..3; another value keeps it
void GlyphBtnWriteNumGlyphs(const SelectorCall& c);  // 1..4; another value keeps it
void GlyphBtnWriteGlyph(const SelectorCall& c);      // a bitmap file, or the picture the registers select
void GlyphBtnWriteGlyphResource(const SelectorCall& c);
// The move command: the button has no window to move, so only the mouse
// capture is released.
void GlyphBtnWriteStartMove(const SelectorCall& c);

void GlyphBtnReadSpacing(const SelectorCall& c, Eval& e);
void GlyphBtnReadLayout(const SelectorCall& c, Eval& e);
void GlyphBtnReadNumGlyphs(const SelectorCall& c, Eval& e);
// The glyph goes into the transfer registers; the read gives 0.
void GlyphBtnReadGlyph(const SelectorCall& c, Eval& e);

}  // namespace tailrun
