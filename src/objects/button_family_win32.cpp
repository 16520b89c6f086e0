// Glyph buttons (type 32): TBitBtn with its event slots and the message
// hook (the button's window handle first).
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_operands.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/buttons.h"

namespace tailrun {

namespace {

class TBitBtns : public ControlWrapper<TBitBtn> {
 public:
  uint8_t cancelByte = 0, defaultByte = 0;  // Cancel and Default as written

 protected:
  // The hook sees the window's messages from the end of its creation on.
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (!creating_)
      MessageHook(HookPosition, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                  static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TBitBtn::WndProc(msg, wp, lp);
  }
};

TBitBtns& ButtonAt(int32_t index) { return InstanceAt<TBitBtns>(kObjButton, index); }

std::unique_ptr<ObjectInstance> CreateButton(int32_t index) {
  auto b = std::make_unique<TBitBtns>();
  b->Tag = index;
  b->OnClick = DispatchClick;
  b->OnStartDrag = DispatchStartDrag;
  b->OnEndDrag = DispatchEndDrag;
  b->OnMouseDown = DispatchMouseDown;
  b->OnMouseMove = DispatchMouseMove;
  b->OnMouseUp = DispatchMouseUp;
  return b;
}

TFont* FontOfButton(int32_t index) { return &ButtonAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kButtonHooks{.create = CreateButton, .fontOf = FontOfButton};

void ButtonWriteStartMove(const SelectorCall& c) {
  SkipSeparator();
  ButtonAt(c.index).StartMove();
}

void ButtonWriteModalResult(const SelectorCall& c) { ButtonAt(c.index).ModalResult = ArgRounded(); }

// A standard kind decides Cancel and Default too (read back 1 or 0).
void ButtonWriteKind(const SelectorCall& c) {
  TBitBtns& b = ButtonAt(c.index);
  const int32_t v = ArgRounded();
  if (v < bkCustom || v > bkAll) return;
  b.SetKind(static_cast<TBitBtnKind>(v));
  if (v == bkCustom) return;
  b.cancelByte = b.Cancel ? 1 : 0;
  b.defaultByte = b.Default() ? 1 : 0;
}

void ButtonWriteSpacing(const SelectorCall& c) { ButtonAt(c.index).SetSpacing(ArgRounded()); }

void ButtonWriteLayout(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= blGlyphLeft && v <= blGlyphBottom) ButtonAt(c.index).SetLayout(static_cast<TButtonLayout>(v));
}

void ButtonWriteNumGlyphs(const SelectorCall& c) { ButtonAt(c.index).SetNumGlyphs(ArgRounded()); }

// A string loads the glyph from that bitmap file; a number takes the
// picture the transfer registers select.
void ButtonWriteGlyph(const SelectorCall& c) {
  TBitBtns& b = ButtonAt(c.index);
  ReadGlyphOperand(b.Glyph);
  b.GlyphChanged();
}

void ButtonWriteGlyphResource(const SelectorCall& c) {
  TBitBtns& b = ButtonAt(c.index);
  ReadGlyphResource(b.Glyph);
  b.GlyphChanged();
}

// Cancel keeps its whole byte; Default is a rounded Boolean.
void ButtonWriteCancel(const SelectorCall& c) {
  TBitBtns& b = ButtonAt(c.index);
  b.cancelByte = static_cast<uint8_t>(ArgRounded());
  b.Cancel = b.cancelByte != 0;
}

void ButtonWriteDefault(const SelectorCall& c) {
  TBitBtns& b = ButtonAt(c.index);
  b.defaultByte = ArgRoundedBoolean();
  b.SetDefault(b.defaultByte != 0);
}

void ButtonReadModalResult(const SelectorCall& c, Eval& e) { e.PushNum(ButtonAt(c.index).ModalResult); }
void ButtonReadKind(const SelectorCall& c, Eval& e) { e.PushNum(ButtonAt(c.index).Kind()); }
void ButtonReadSpacing(const SelectorCall& c, Eval& e) { e.PushNum(ButtonAt(c.index).Spacing()); }
void ButtonReadLayout(const SelectorCall& c, Eval& e) { e.PushNum(ButtonAt(c.index).Layout()); }
void ButtonReadNumGlyphs(const SelectorCall& c, Eval& e) { e.PushNum(ButtonAt(c.index).NumGlyphs() & 0x7F); }

// The glyph goes into the transfer registers; the read gives 0.
void ButtonReadGlyph(const SelectorCall& c, Eval& e) {
  TransferGlyph(ButtonAt(c.index).Glyph, c.type, c.index);
  e.PushNum(0);
}

void ButtonReadCancel(const SelectorCall& c, Eval& e) { e.PushNum(ButtonAt(c.index).cancelByte); }
void ButtonReadDefault(const SelectorCall& c, Eval& e) { e.PushNum(ButtonAt(c.index).defaultByte); }

}  // namespace tailrun
