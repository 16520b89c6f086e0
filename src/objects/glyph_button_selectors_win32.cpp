// The glyph face and the move command of the windowless glyph buttons.
#include "objects/glyph_button_selectors.h"

#include "expr/evaluator.h"
#include "objects/control_operands.h"
#include "objects/control_selectors.h"
#include "runtime/errors.h"
#include "toolkit/glyph_button.h"

namespace tailrun {

namespace {

TGlyphButton& GlyphButtonOf(const SelectorCall& c) {
  auto* b = dynamic_cast<TGlyphButton*>(&ControlOf(c));
  if (!b) RaiseDamaged(ObjectTypeName(c.type) + " has no glyph");
  return *b;
}

}  // namespace

void GlyphBtnWriteSpacing(const SelectorCall& c) { GlyphButtonOf(c).SetSpacing(ArgRounded()); }
void GlyphBtnWriteLayout(const SelectorCall& c) { GlyphButtonOf(c).SetLayout(ArgRounded()); }
void GlyphBtnWriteNumGlyphs(const SelectorCall& c) { GlyphButtonOf(c).SetNumGlyphs(ArgRounded()); }

void GlyphBtnWriteGlyph(const SelectorCall& c) {
  TGlyphButton& b = GlyphButtonOf(c);
  ReadGlyphOperand(b.Face.Glyph);
  b.GlyphChanged();
}

void GlyphBtnWriteGlyphResource(const SelectorCall& c) {
  TGlyphButton& b = GlyphButtonOf(c);
  ReadGlyphResource(b.Face.Glyph);
  b.GlyphChanged();
}

void GlyphBtnWriteStartMove(const SelectorCall&) { ReleaseCapture(); }

void GlyphBtnReadSpacing(const SelectorCall& c, Eval& e) { e.PushNum(GlyphButtonOf(c).Spacing()); }
void GlyphBtnReadLayout(const SelectorCall& c, Eval& e) { e.PushNum(GlyphButtonOf(c).Layout()); }
void GlyphBtnReadNumGlyphs(const SelectorCall& c, Eval& e) { e.PushNum(GlyphButtonOf(c).NumGlyphs()); }

void GlyphBtnReadGlyph(const SelectorCall& c, Eval& e) {
  TransferGlyph(GlyphButtonOf(c).Face.Glyph, c.type, c.index);
  e.PushNum(0);
}

}  // namespace tailrun
