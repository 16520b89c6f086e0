/*
 * Carries out the font selectors on whichever TFont the caller passes in, so a font object and a
 * control's own font share one implementation. Writers evaluate their operands from the program's
 * code and call the toolkit setter, while readers push one value onto the Eval. Styles are a set
 * of bits, changed either by a list of element numbers or by one flag at a time.
 */
#include "objects/font_selectors.h"

#include "expr/evaluator.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

int32_t Truncated() { return Trunc32(EvalNumber()); }

// A style list: an opening byte (11: empty), then expressions each followed
// by a byte, the list ending at a byte 11. Each element changes the set
// on its own.
void StyleList(TFont& font, bool add) {
  // The byte after each expression decides whether another follows. The continue below still reads
  // that byte, because it sits in the loop's step, so a skipped element does not upset the
  // reading. Adding 2 and 8 to a style of 1 gives 5.
  for (uint8_t b = rt.code.U8(); b != kEndMark; b = rt.code.U8()) {
    int32_t e = Truncated();
    if (e < 0 || e > 7) continue;  // no such element in the set
    uint8_t bit = static_cast<uint8_t>(1u << e);
    font.SetStyle(add ? (font.Style() | bit) : (font.Style() & ~bit));
  }
}

void StyleFlag(TFont& font, TFontStyle element) {
  // Compared without truncation, so 0.5 turns the style on.
  bool on = EvalNumber() != 0;
  uint8_t bit = static_cast<uint8_t>(1u << element);
  font.SetStyle(on ? (font.Style() | bit) : (font.Style() & ~bit));
}

// Shifts the element's bit down to give 1 or 0: for a style of 5, element 2 gives 1 and element 1
// gives 0.
void PushFlag(TFont& font, TFontStyle element, Eval& e) { e.PushNum((font.Style() >> element) & 1); }

}  // namespace

void FontWriteColor(TFont& font) { font.SetColor(Truncated()); }
void FontWriteName(TFont& font) { font.SetName(EvalText()); }
void FontWriteSize(TFont& font) { font.SetSize(Truncated()); }
void FontWriteAddStyles(TFont& font) { StyleList(font, true); }
void FontWriteDelStyles(TFont& font) { StyleList(font, false); }
void FontWriteDiscardOne(TFont&) { EvalNumber(); }
void FontWriteDiscardTwo(TFont&) {
  EvalNumber();
  EvalNumber();
}
void FontWriteHandle(TFont& font) { font.SetHandle(reinterpret_cast<HFONT>(static_cast<intptr_t>(Truncated()))); }
// Only the low 8 bits count, so 256 sets character set 0.
void FontWriteCharSet(TFont& font) { font.SetCharset(static_cast<uint8_t>(Truncated())); }
void FontWritePitch(TFont& font) { font.SetPitch(static_cast<TFontPitch>(static_cast<uint8_t>(Truncated()))); }
void FontWriteBold(TFont& font) { StyleFlag(font, fsBold); }
void FontWriteItalic(TFont& font) { StyleFlag(font, fsItalic); }
void FontWriteUnderline(TFont& font) { StyleFlag(font, fsUnderline); }
void FontWriteStrikeOut(TFont& font) { StyleFlag(font, fsStrikeOut); }

void FontReadColor(TFont& font, Eval& e) { e.PushNum(font.Color()); }
void FontReadName(TFont& font, Eval& e) { e.PushStr(font.Name()); }
void FontReadSize(TFont& font, Eval& e) { e.PushNum(font.Size()); }
void FontReadScreenFontCount(TFont&, Eval& e) { e.PushNum(static_cast<double>(Screen().Fonts().size())); }
void FontReadScreenFontName(TFont&, Eval& e) {
  int32_t i = Truncated();
  const auto& fonts = Screen().Fonts();
  if (i < 0 || static_cast<size_t>(i) >= fonts.size()) RaiseListIndex(i);
  e.PushStr(fonts[static_cast<size_t>(i)]);
}
void FontReadHandle(TFont& font, Eval& e) {
  // The low 32 bits are pushed as an unsigned number, so 0xFFFFFFF0 reads as 4294967280 and not as
  // a negative value.
  e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(font.Handle()))));
}
void FontReadCharSet(TFont& font, Eval& e) { e.PushNum(font.Charset()); }
void FontReadPitch(TFont& font, Eval& e) { e.PushNum(font.Pitch()); }
void FontReadBold(TFont& font, Eval& e) { PushFlag(font, fsBold, e); }
void FontReadItalic(TFont& font, Eval& e) { PushFlag(font, fsItalic, e); }
void FontReadUnderline(TFont& font, Eval& e) { PushFlag(font, fsUnderline, e); }
void FontReadStrikeOut(TFont& font, Eval& e) { PushFlag(font, fsStrikeOut, e); }

}  // namespace tailrun
