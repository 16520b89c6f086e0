// Font dialogs (type 75): toolkit font dialogs with the OnApply handler
// position, connected when the handler is assigned.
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

// Joins the toolkit font dialog and the registry's instance. Its font is reached by copying to or
// from font objects, or by single properties.
class TFontDialogs : public TFontDialog, public ObjectInstance {
 public:
  int32_t OnApplyPosition = 0;
};

TFontDialogs& FontDialogAt(int32_t index) { return InstanceAt<TFontDialogs>(kObjFontDialog, index); }

// Apply is the only event answered; for another event or sender index stays unwritten.
int32_t FontDialogLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* d = dynamic_cast<TFontDialogs*>(sender);
  if (!d || event != EventKind::Apply) return 0;
  index = d->Tag;
  return d->OnApplyPosition;
}

std::unique_ptr<ObjectInstance> CreateFontDialog(int32_t index) {
  auto d = std::make_unique<TFontDialogs>();
  d->Tag = index;
  RegisterHandlerLookup(kObjFontDialog, FontDialogLookup);
  return d;
}

// The font argument: a byte not looked at, the kind, a slot (kind 12) or
// the index of a font object, and a separator.
TFont& ReadFontArgument() {
  // Only the index of the reference is used. It is looked up after the separator has been passed,
  // and one outside the font list stops the program.
  ObjectRef r = ReadReferenceArgument(false);
  SkipSeparator();
  return FontObjectAt(r.index);
}

void StyleList(TFont& f, bool add) {
  // Works on a copy and sets the style once at the end, so the font changes once for the whole
  // list.
  TFontStyles style = f.Style();
  ReadItemList([&] {
    int32_t e = ArgRounded();
    // Skips this element only; the list is still read to its end.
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
    // Options is updated at each element, not gathered first. Element 3 is bit 8: options 1 become
    // 9 when it is added and 1 again when removed.
    d.Options = add ? static_cast<TFontDialogOptions>(d.Options | bit) : static_cast<TFontDialogOptions>(d.Options & ~bit);
  });
}

}  // namespace

// No font hook is given, so the dialog's font is reached through the selectors below.
extern const ObjectFamilyHooks kFontDialogHooks{.create = CreateFontDialog};

void FontDialogWriteSelector(const SelectorCall& c) {
  TFontDialogs& d = FontDialogAt(c.index);
  switch (c.selector) {
    case 0: d.Font.SetColor(ArgRounded()); break;
    case 1: d.Font.SetName(ArgText()); break;
    case 2: d.Font.SetSize(ArgRounded()); break;
    case 3: StyleList(d.Font, true); break;
    case 4: StyleList(d.Font, false); break;
    case 6: {
      double n;
      std::string s;
      // The font list cannot be written, yet the index and the value must both be consumed. The
      // evaluator is used directly because it accepts a number or a string.
      ExpressionEvaluator(n, s);
      ExpressionEvaluator(n, s);
      break;
    }
    case 7: d.Font.Assign(ReadFontArgument()); break;
    // The opposite direction of selector 7: the dialog's font goes into the font object.
    case 8: ReadFontArgument().Assign(d.Font); break;
    case 9: d.MaxFontSize = ArgRounded(); break;
    case 10: d.MinFontSize = ArgRounded(); break;
    case 11: OptionList(d, true); break;
    case 12: OptionList(d, false); break;
    case 13: d.Execute(); break;
    // The position is stored before the event is connected, so the dispatcher cannot meet an unset
    // one.
    case 14: d.OnApplyPosition = ReadHandlerPosition(); d.OnApply = DispatchApply; break;
    default: break;
  }
}

void FontDialogReadSelector(const SelectorCall& c, Eval& e) {
  TFontDialogs& d = FontDialogAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(d.Font.Color()); break;
    case 1: e.PushStr(d.Font.Name()); break;
    case 2: e.PushNum(d.Font.Size()); break;
    case 5: e.PushNum(static_cast<double>(Screen().Fonts().size())); break;
    case 6: {
      int32_t i = ArgRounded();
      const auto& fonts = Screen().Fonts();
      // The negative test comes before the cast. With 120 fonts, 0 to 119 pass and 120 raises the
      // error.
      if (i < 0 || static_cast<size_t>(i) >= fonts.size()) RaiseListIndex(i);
      e.PushStr(fonts[static_cast<size_t>(i)]);
      break;
    }
    case 9: e.PushNum(d.MaxFontSize); break;
    case 10: e.PushNum(d.MinFontSize); break;
    // Reading runs the dialog too, and gives 1 only when Execute succeeds.
    case 13: e.PushNum(d.Execute() ? 1 : 0); break;
    default: e.PushNum(0); break;
  }
}

}  // namespace tailrun
