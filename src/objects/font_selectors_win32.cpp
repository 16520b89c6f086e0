/*
 * Decodes one font selector against a font that the caller supplies. The writer evaluates operands
 * from the code stream and applies them to the font; the reader pushes the font's present value on
 * the evaluator. The selector number alone fixes how many operands are consumed, so a case must
 * evaluate them even when it has no use for the value. Styles are a byte-wide bit mask that the
 * list and flag helpers change bit by bit.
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
  // With add set, elements 0 and 2 take a style of 0 to 1 and then to 5, through two SetStyle
  // calls.
  for (uint8_t b = rt.code.U8(); b != kEndMark; b = rt.code.U8()) {
    int32_t e = Truncated();
    // The expression is already consumed here, so skipping it leaves the stream at the byte that
    // ends or continues the list.
    if (e < 0 || e > 7) continue;  // no such element in the set
    uint8_t bit = static_cast<uint8_t>(1u << e);
    font.SetStyle(add ? (font.Style() | bit) : (font.Style() & ~bit));
  }
}

// Any nonzero operand sets the bit and zero clears it; the other style bits are kept.
void StyleFlag(TFont& font, TFontStyle element) {
  bool on = EvalNumber() != 0;
  uint8_t bit = static_cast<uint8_t>(1u << element);
  font.SetStyle(on ? (font.Style() | bit) : (font.Style() & ~bit));
}

}  // namespace

void WriteFontSelector(TFont& font, uint8_t selector) {
  switch (selector) {
    case 0: font.SetColor(Truncated()); break;
    case 1: font.SetName(EvalText()); break;
    case 2: font.SetSize(Truncated()); break;
    case 3: StyleList(font, true); break;
    case 4: StyleList(font, false); break;
    case 5: EvalNumber(); break;  // read-only: the value is discarded
    // Two operands belong to this selector, and both are consumed so that the stream stays in
    // step.
    case 6: EvalNumber(); EvalNumber(); break;
    case 7: font.SetHandle(reinterpret_cast<HFONT>(static_cast<intptr_t>(Truncated()))); break;
    case 8: font.SetCharset(static_cast<uint8_t>(Truncated())); break;
    case 9: font.SetPitch(static_cast<TFontPitch>(static_cast<uint8_t>(Truncated()))); break;
    case 10: StyleFlag(font, fsBold); break;
    case 11: StyleFlag(font, fsItalic); break;
    case 12: StyleFlag(font, fsUnderline); break;
    case 13: StyleFlag(font, fsStrikeOut); break;
    default: break;
  }
}

void ReadFontSelector(TFont& font, uint8_t selector, Eval& e) {
  auto flag = [&](TFontStyle element) { e.PushNum((font.Style() >> element) & 1); };
  switch (selector) {
    case 0: e.PushNum(font.Color()); break;
    case 1: e.PushStr(font.Name()); break;
    case 2: e.PushNum(font.Size()); break;
    case 5: e.PushNum(static_cast<double>(Screen().Fonts().size())); break;
    case 6: {
      int32_t i = Truncated();
      const auto& fonts = Screen().Fonts();
      // The sign is tested before the cast, since -1 as a size_t would be a huge index.
      if (i < 0 || static_cast<size_t>(i) >= fonts.size()) RaiseListIndex(i);
      e.PushStr(fonts[static_cast<size_t>(i)]);
      break;
    }
    // Going through uint32_t keeps the pushed number from being negative when the handle's bit 31
    // is set.
    case 7: e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(font.Handle())))); break;
    case 8: e.PushNum(font.Charset()); break;
    case 9: e.PushNum(font.Pitch()); break;
    case 10: flag(fsBold); break;
    case 11: flag(fsItalic); break;
    case 12: flag(fsUnderline); break;
    case 13: flag(fsStrikeOut); break;
    default: break;
  }
}

}  // namespace tailrun
