// Edits (type 35): TMaskEdit with five handler slots and the message hook
// (the edit's window handle first).
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/edits.h"

namespace tailrun {

namespace {

// Joins the toolkit edit and the registry's instance, and adds what the toolkit does not keep:
// handler positions and the exact bytes of three on/off properties. Events reach a handler through
// EditLookup, while window messages go straight from WndProc to MessageHook.
class TEdits : public TMaskEdit, public ObjectInstance {
 public:
  int32_t WndProcSlot = 0, OnChangeSlot = 0, OnKeyPressSlot = 0, OnKeyDownSlot = 0, OnKeyUpSlot = 0;
  // The toolkit takes these properties as plain on or off, so the byte the program assigned is
  // kept here for EditReadSelector to return. The toolkit's state can change without them.
  uint8_t autoSizeByte = 1, readOnlyByte = 0, modifiedByte = 0;

 protected:
  // The hook runs before the toolkit handles the message, and the toolkit gets the message in any
  // case once the hook returns. The hook sees the handle and both parameters cut to 32 bits; the
  // toolkit gets the parameters in full.
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    MessageHook(WndProcSlot, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TMaskEdit::WndProc(msg, wp, lp);
  }
};

TEdits& EditAt(int32_t index) { return InstanceAt<TEdits>(kObjEdit, index); }

// Accepts only an edit that is really the one stored at its Tag, and tests the range before
// looking it up. Until then index is not written.
int32_t EditLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* e = dynamic_cast<TEdits*>(sender);
  if (!e || e->Tag < 0 || static_cast<size_t>(e->Tag) >= ObjectCount(kObjEdit) || &EditAt(e->Tag) != e) return 0;
  index = e->Tag;
  switch (event) {
    case EventKind::Change: return e->OnChangeSlot;
    case EventKind::KeyPress: return e->OnKeyPressSlot;
    case EventKind::KeyDown: return e->OnKeyDownSlot;
    case EventKind::KeyUp: return e->OnKeyUpSlot;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> CreateEdit(int32_t index) {
  auto e = std::make_unique<TEdits>();
  // Must equal the list index, since EditLookup compares the object found there with the sender.
  e->Tag = index;
  e->OnChange = DispatchChange;
  e->OnKeyPress = DispatchKeyPress;
  e->OnKeyDown = DispatchKeyDown;
  // Key-up is not connected here but when its handler is first assigned.
  RegisterHandlerLookup(kObjEdit, EditLookup);
  return e;
}

TFont* FontOfEdit(int32_t index) { return &EditAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kEditHooks{.create = CreateEdit, .fontOf = FontOfEdit};

// Each case consumes its own operands; values outside an enumeration are read and then dropped.
void EditWriteSelector(const SelectorCall& c) {
  TEdits& e = EditAt(c.index);
  switch (c.selector) {
    case 0: e.SetText(ArgText()); break;
    case 1: e.SetLeft(ArgRounded()); break;
    case 2: e.SetHeight(ArgRounded()); break;
    // Unlike the combo box's parent operand, an object that cannot hold controls raises no error
    // here: the null goes on to SetParent.
    case 3: e.SetParent(ReadContainerOperand()); break;
    case 4: e.SetTop(ArgRounded()); break;
    case 5: e.SetWidth(ArgRounded()); break;
    case 6:
      if (TFont* font = ReadFontOperand()) e.Font.Assign(*font);
      break;
    case 7: e.SetEnabled(ArgNonzeroBoolean()); break;
    case 8: e.SetVisible(ArgNonzeroBoolean()); break;
    case 9: e.PopupMenu = ReadPopupMenuOperand(); break;
    case 10: e.SetMaxLength(ArgRounded()); break;
    case 11: {
      int32_t v = ArgRounded();
      if (v >= alNone && v <= alClient) e.SetAlign(static_cast<TAlign>(v));
      break;
    }
    case 12: {
      int32_t v = ArgRounded();
      // Only the two border styles 0 and 1 are taken; another number changes nothing.
      if (v == 0 || v == 1) e.SetBorderStyle(v);
      break;
    }
    case 13: e.SetColor(ArgRounded()); break;
    case 14: e.ShowHint = ArgNonzeroBoolean(); e.ParentShowHint = false; break;
    case 15: e.Hint = ArgText(); break;
    case 16: e.OnChangeSlot = ReadHandlerPosition(); break;
    case 17: e.OnKeyDownSlot = ReadHandlerPosition(); break;
    case 18: e.OnKeyPressSlot = ReadHandlerPosition(); break;
    case 20: e.WndProcSlot = ReadHandlerPosition(); break;
    case 21: e.SetTabOrder(ArgRounded()); break;
    case 22: e.SetEditMask(ArgText()); break;
    case 24: e.SetEditText(ArgText()); break;
    case 25: e.SetSelLength(ArgRounded()); break;
    case 26: e.SetSelStart(ArgRounded()); break;
    case 27: e.SetSelText(ArgText()); break;
    // The byte is stored first and the toolkit gets only whether it is nonzero, so 255 turns the
    // property on and still reads back as 255.
    case 28: e.autoSizeByte = ArgRoundedBoolean(); e.SetAutoSize(e.autoSizeByte != 0); break;
    case 29: e.readOnlyByte = ArgRoundedBoolean(); e.SetReadOnly(e.readOnlyByte != 0); break;
    case 30: {
      int32_t v = ArgRounded();
      if (v >= ecNormal && v <= ecLowerCase) e.SetCharCase(static_cast<TEditCharCase>(v));
      break;
    }
    case 31: e.modifiedByte = ArgRoundedBoolean(); e.SetModified(e.modifiedByte != 0); break;
    case 32: {
      std::string s = ArgText();
      // Only the first byte of the string counts. An empty string gives the zero character, with
      // which the edit shows its text unmasked.
      e.SetPasswordChar(s.empty() ? '\0' : s[0]);
      break;
    }
    // The only event connected on assignment: an edit that never gets a key-up handler never
    // enters DispatchKeyUp.
    case 33: e.OnKeyUpSlot = ReadHandlerPosition(); e.OnKeyUp = DispatchKeyUp; break;
    default: break;
  }
}

// Pushes the value of a readable selector; one without a case pushes nothing.
void EditReadSelector(const SelectorCall& c, Eval& ev) {
  TEdits& e = EditAt(c.index);
  switch (c.selector) {
    case 0: ev.PushStr(e.Text()); break;
    case 1: ev.PushNum(e.Left()); break;
    case 2: ev.PushNum(e.Height()); break;
    case 4: ev.PushNum(e.Top()); break;
    case 5: ev.PushNum(e.Width()); break;
    case 7: ev.PushNum(e.Enabled() ? 1 : 0); break;
    case 8: ev.PushNum(e.Visible() ? 1 : 0); break;
    case 10: ev.PushNum(e.MaxLength()); break;
    case 11: ev.PushNum(e.Align()); break;
    case 12: ev.PushNum(e.BorderStyle()); break;
    case 13: ev.PushNum(e.Color()); break;
    case 14: ev.PushNum(e.ShowHint ? 1 : 0); break;
    case 15: ev.PushStr(e.Hint); break;
    case 19: ev.PushNum(HandleNumber(e.Handle())); break;
    case 21: ev.PushNum(static_cast<int16_t>(e.TabOrder())); break;
    case 22: ev.PushStr(e.EditMaskText()); break;
    case 23: ev.PushNum(e.IsMasked() ? 1 : 0); break;
    case 24: ev.PushStr(e.EditText()); break;
    case 25: ev.PushNum(e.SelLength()); break;
    case 26: ev.PushNum(e.SelStart()); break;
    case 27: ev.PushStr(e.SelText()); break;
    // The toolkit decides between zero and nonzero, the stored byte only which nonzero value. On
    // with byte 255 gives 255, on with byte 0 gives 1, and off gives 0 whatever the byte holds.
    case 28: ev.PushNum(e.AutoSize() ? (e.autoSizeByte ? e.autoSizeByte : 1) : 0); break;
    case 29: ev.PushNum(e.ReadOnly() ? (e.readOnlyByte ? e.readOnlyByte : 1) : 0); break;
    case 30: ev.PushNum(e.CharCase()); break;
    // Typing can set this state without an assignment; with the stored byte still 0, the result is
    // then 1.
    case 31: ev.PushNum(e.Modified() ? (e.modifiedByte ? e.modifiedByte : 1) : 0); break;
    // The result is one character long even when no password character is set; it then holds a
    // zero byte and is not the empty string.
    case 32: ev.PushStr(std::string(1, e.PasswordChar())); break;
    default: break;
  }
}

}  // namespace tailrun
