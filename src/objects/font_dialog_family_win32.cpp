// Font dialogs (type 75): toolkit font dialogs with their event slots; the
// apply event is connected when its handler is assigned.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "toolkit/font_dialog.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

// Makes the toolkit's font dialog usable from the program, with selectors for its font, size
// limits, options and execution. The font selectors work directly on the dialog's own Font, and
// whole fonts are exchanged with the font objects by assignment in either direction. Style and
// option lists name their elements by number, and each number in range becomes one bit to add or
// remove.
class TFontDialogs : public EventWrapper<TFontDialog> {};

TFontDialogs& FontDialogAt(int32_t index) { return InstanceAt<TFontDialogs>(kObjFontDialog, index); }
TFont& DialogFont(const SelectorCall& c) { return FontDialogAt(c.index).Font; }

std::unique_ptr<ObjectInstance> CreateFontDialog(int32_t index) {
  auto d = std::make_unique<TFontDialogs>();
  d->Tag = index;
  return d;
}

// The font argument: a byte not looked at, the kind, a slot (kind 12) or
// the index of a font object, and a separator.
TFont& ReadFontArgument() {
  // The separator is passed before the index is resolved. The result refers to the font object
  // itself, not a copy, which FontDialogWriteGetFont needs in order to write into it.
  ObjectRef r = ReadReferenceArgument(false);
  SkipSeparator();
  return FontObjectAt(r.index);
}

void StyleList(TFont& f, bool add) {
  // Works on a copy and calls SetStyle once after the list. Removing 0 and 2 from a style of 7
  // goes 7 & ~1 = 6, then 6 & ~4 = 2.
  TFontStyles style = f.Style();
  ReadItemList([&] {
    int32_t e = ArgRounded();
    if (e < 0 || e > 7) return;
    const auto bit = static_cast<TFontStyles>(1u << e);
    style = add ? static_cast<TFontStyles>(style | bit) : static_cast<TFontStyles>(style & ~bit);
  });
  f.SetStyle(style);
}

void OptionList(TFontDialog& d, bool add) {
  ReadItemList([&] {
    int32_t e = ArgRounded();
    if (e < 0 || e > 15) return;
    const auto bit = static_cast<TFontDialogOptions>(1u << e);
    // Options is updated element by element, not collected first as in StyleList. Element 15 gives
    // the highest bit, 32768.
    d.Options = add ? static_cast<TFontDialogOptions>(d.Options | bit) : static_cast<TFontDialogOptions>(d.Options & ~bit);
  });
}

}  // namespace

extern const ObjectFamilyHooks kFontDialogHooks{.create = CreateFontDialog};

void FontDialogWriteFontColor(const SelectorCall& c) { DialogFont(c).SetColor(ArgRounded()); }
void FontDialogWriteFontName(const SelectorCall& c) { DialogFont(c).SetName(ArgText()); }
void FontDialogWriteFontSize(const SelectorCall& c) { DialogFont(c).SetSize(ArgRounded()); }
void FontDialogWriteAddStyles(const SelectorCall& c) { StyleList(DialogFont(c), true); }
void FontDialogWriteDelStyles(const SelectorCall& c) { StyleList(DialogFont(c), false); }

// Two expressions, evaluated and discarded.
void FontDialogWriteDiscard(const SelectorCall&) {
  // Both calls write to the same two variables, as they matter only for moving past the
  // expressions.
  double n;
  std::string s;
  ExpressionEvaluator(n, s);
  ExpressionEvaluator(n, s);
}

void FontDialogWriteSetFont(const SelectorCall& c) { DialogFont(c).Assign(ReadFontArgument()); }
// The reverse of FontDialogWriteSetFont: the dialog's font goes into the font object named by the
// argument.
void FontDialogWriteGetFont(const SelectorCall& c) { ReadFontArgument().Assign(DialogFont(c)); }
void FontDialogWriteMaxFontSize(const SelectorCall& c) { FontDialogAt(c.index).MaxFontSize = ArgRounded(); }
void FontDialogWriteMinFontSize(const SelectorCall& c) { FontDialogAt(c.index).MinFontSize = ArgRounded(); }
void FontDialogWriteAddOptions(const SelectorCall& c) { OptionList(FontDialogAt(c.index), true); }
void FontDialogWriteDelOptions(const SelectorCall& c) { OptionList(FontDialogAt(c.index), false); }
void FontDialogWriteExecute(const SelectorCall& c) { FontDialogAt(c.index).Execute(); }

void FontDialogReadFontColor(const SelectorCall& c, Eval& e) { e.PushNum(DialogFont(c).Color()); }
void FontDialogReadFontName(const SelectorCall& c, Eval& e) { e.PushStr(DialogFont(c).Name()); }
void FontDialogReadFontSize(const SelectorCall& c, Eval& e) { e.PushNum(DialogFont(c).Size()); }
void FontDialogReadScreenFontCount(const SelectorCall&, Eval& e) {
  e.PushNum(static_cast<double>(Screen().Fonts().size()));
}

void FontDialogReadScreenFontName(const SelectorCall&, Eval& e) {
  const int32_t i = ArgRounded();
  const auto& fonts = Screen().Fonts();
  // With 3 fonts, indexes 0 to 2 pass, while -1 or 3 raises the list error before the list is
  // accessed.
  if (i < 0 || static_cast<size_t>(i) >= fonts.size()) RaiseListIndex(i);
  e.PushStr(fonts[static_cast<size_t>(i)]);
}

void FontDialogReadMaxFontSize(const SelectorCall& c, Eval& e) { e.PushNum(FontDialogAt(c.index).MaxFontSize); }
void FontDialogReadMinFontSize(const SelectorCall& c, Eval& e) { e.PushNum(FontDialogAt(c.index).MinFontSize); }
// Reading this selector runs the dialog too, and pushes the result that the write form drops.
void FontDialogReadExecute(const SelectorCall& c, Eval& e) { e.PushNum(FontDialogAt(c.index).Execute() ? 1 : 0); }

}  // namespace tailrun
