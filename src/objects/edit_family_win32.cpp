// Edits (type 35): TMaskEdit with its event slots and the message hook (the
// edit's window handle first).
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/edits.h"

namespace tailrun {

namespace {

// Gives the program its edit controls: a TMaskEdit wrapped with event slots and a message hook,
// plus selectors that set and read its properties by object index. AutoSize, ReadOnly and Modified
// live in two places, the toolkit control and a byte beside it. Their writers store the byte and
// pass on whether it is nonzero, and their readers hand both to RoundedBooleanRead. Writing the
// text clears the Modified byte.
class TEdits : public ControlWrapper<TMaskEdit> {
 public:
  // The toolkit can change these states without touching the bytes, as when typing marks the edit
  // modified, so a byte alone does not answer a read.
  uint8_t autoSizeByte = 1, readOnlyByte = 0, modifiedByte = 0;  // the rounded Booleans as written

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // The hook runs first and returns nothing that is used here, so the message then goes on to
    // TMaskEdit. The hook gets the window handle and both parameters cut to 32 bits, while the
    // base class gets the parameters whole.
    MessageHook(HookPosition, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TMaskEdit::WndProc(msg, wp, lp);
  }
};

TEdits& EditAt(int32_t index) { return InstanceAt<TEdits>(kObjEdit, index); }

std::unique_ptr<ObjectInstance> CreateEdit(int32_t index) {
  auto e = std::make_unique<TEdits>();
  // The index is stored before the dispatchers are connected, so this edit cannot call them while
  // Tag is still unset.
  e->Tag = index;
  e->OnChange = DispatchChange;
  e->OnKeyPress = DispatchKeyPress;
  e->OnKeyDown = DispatchKeyDown;
  return e;
}

TFont* FontOfEdit(int32_t index) { return &EditAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kEditHooks{.create = CreateEdit, .fontOf = FontOfEdit};

// A text the program writes leaves the edit unmodified.
void EditWriteText(const SelectorCall& c) {
  TEdits& e = EditAt(c.index);
  // Cleared before SetText, so a change handler run by that call already finds the byte at 0.
  e.modifiedByte = 0;
  e.SetText(ArgText());
}
void EditWriteMaxLength(const SelectorCall& c) { EditAt(c.index).SetMaxLength(ArgRounded()); }
void EditWriteBorderStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  // Other values are dropped after the argument has been read.
  if (v == 0 || v == 1) EditAt(c.index).SetBorderStyle(v);
}
void EditWriteEditMask(const SelectorCall& c) { EditAt(c.index).SetEditMask(ArgText()); }
void EditWriteEditText(const SelectorCall& c) {
  TEdits& e = EditAt(c.index);
  e.modifiedByte = 0;
  e.SetEditText(ArgText());
}
void EditWriteSelLength(const SelectorCall& c) { EditAt(c.index).SetSelLength(ArgRounded()); }
void EditWriteSelStart(const SelectorCall& c) { EditAt(c.index).SetSelStart(ArgRounded()); }
void EditWriteSelText(const SelectorCall& c) { EditAt(c.index).SetSelText(ArgText()); }
void EditWriteAutoSize(const SelectorCall& c) {
  TEdits& e = EditAt(c.index);
  e.autoSizeByte = ArgRoundedBoolean();
  // A nonzero byte switches it on: 2 passes true to the toolkit and stays 2 in the byte.
  e.SetAutoSize(e.autoSizeByte != 0);
}
void EditWriteReadOnly(const SelectorCall& c) {
  TEdits& e = EditAt(c.index);
  e.readOnlyByte = ArgRoundedBoolean();
  e.SetReadOnly(e.readOnlyByte != 0);
}
void EditWriteCharCase(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= ecNormal && v <= ecLowerCase) EditAt(c.index).SetCharCase(static_cast<TEditCharCase>(v));
}
void EditWriteModified(const SelectorCall& c) {
  TEdits& e = EditAt(c.index);
  e.modifiedByte = ArgRoundedBoolean();
  e.SetModified(e.modifiedByte != 0);
}
// The first character of the text; an empty text shows the characters.
void EditWritePasswordChar(const SelectorCall& c) {
  const std::string s = ArgText();
  EditAt(c.index).SetPasswordChar(s.empty() ? '\0' : s[0]);
}

void EditReadText(const SelectorCall& c, Eval& e) { e.PushStr(EditAt(c.index).Text()); }
void EditReadMaxLength(const SelectorCall& c, Eval& e) { e.PushNum(EditAt(c.index).MaxLength()); }
void EditReadBorderStyle(const SelectorCall& c, Eval& e) { e.PushNum(EditAt(c.index).BorderStyle()); }
void EditReadEditMask(const SelectorCall& c, Eval& e) { e.PushStr(EditAt(c.index).EditMaskText()); }
void EditReadIsMasked(const SelectorCall& c, Eval& e) { e.PushNum(EditAt(c.index).IsMasked() ? 1 : 0); }
void EditReadEditText(const SelectorCall& c, Eval& e) { e.PushStr(EditAt(c.index).EditText()); }
void EditReadSelLength(const SelectorCall& c, Eval& e) { e.PushNum(EditAt(c.index).SelLength()); }
void EditReadSelStart(const SelectorCall& c, Eval& e) { e.PushNum(EditAt(c.index).SelStart()); }
void EditReadSelText(const SelectorCall& c, Eval& e) { e.PushStr(EditAt(c.index).SelText()); }
void EditReadAutoSize(const SelectorCall& c, Eval& e) {
  TEdits& ed = EditAt(c.index);
  e.PushNum(RoundedBooleanRead(ed.AutoSize(), ed.autoSizeByte));
}
void EditReadReadOnly(const SelectorCall& c, Eval& e) {
  TEdits& ed = EditAt(c.index);
  e.PushNum(RoundedBooleanRead(ed.ReadOnly(), ed.readOnlyByte));
}
void EditReadCharCase(const SelectorCall& c, Eval& e) { e.PushNum(EditAt(c.index).CharCase()); }
void EditReadModified(const SelectorCall& c, Eval& e) {
  TEdits& ed = EditAt(c.index);
  e.PushNum(RoundedBooleanRead(ed.Modified(), ed.modifiedByte));
}
void EditReadPasswordChar(const SelectorCall& c, Eval& e) {
  // The result is one character long even when that character is zero, since the length is given
  // explicitly.
  e.PushStr(std::string(1, EditAt(c.index).PasswordChar()));
}

}  // namespace tailrun
