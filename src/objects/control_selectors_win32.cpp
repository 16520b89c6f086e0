// The properties every window control shares, once for all families.
#include "objects/control_selectors.h"

#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_operands.h"
#include "objects/control_parent.h"
#include "objects/font_family.h"
#include "runtime/errors.h"

namespace tailrun {

// Carries out reads and writes of the properties that controls share, for an object named by type
// and index in a SelectorCall. Writers find the control, take their arguments from the program's
// code and call the toolkit; readers push one value onto the Eval. A writer must consume its
// arguments even when it drops the value, because the next read starts where this one stopped.
// Visible, Enabled and ShowHint also have a byte kept in the ControlInstance, which is why their
// selectors come through this function and not ControlOf.
ControlInstance& ControlInstanceOf(const SelectorCall& c) {
  EventInstance* e = ObjectAt(c.type, c.index).Events();
  ControlInstance* control = e ? e->AsControl() : nullptr;
  if (!control) RaiseDamaged(ObjectTypeName(c.type) + " is not a control");
  return *control;
}

// The cast gives null for a control that is not a TWinControl. RaiseDamaged must not return, since
// the pointer is dereferenced right after. Tab order and handle go through here because they need
// a window.
TWinControl& WinControlOf(const SelectorCall& c) {
  auto* w = dynamic_cast<TWinControl*>(&ControlOf(c));
  if (!w) RaiseDamaged(ObjectTypeName(c.type) + " has no window");
  return *w;
}

namespace {

// Stores the byte and also returns it, so the caller can keep the exact value and test it in one
// expression: a byte of 2 stays 2 and counts as true.
uint8_t WriteRounded(uint8_t& byte) {
  byte = ArgRoundedBoolean();
  return byte;
}
// The kept byte is cleared even for a true argument, and the truth value travels only in the
// result. A byte left by an earlier rounded write is thus gone.
bool WriteNonzero(uint8_t& byte) {
  byte = 0;
  return ArgNonzeroBoolean();
}

}  // namespace

// ---- writers ----

void CtlWriteLeft(const SelectorCall& c) { ControlOf(c).SetLeft(ArgRounded()); }
void CtlWriteTop(const SelectorCall& c) { ControlOf(c).SetTop(ArgRounded()); }
void CtlWriteWidth(const SelectorCall& c) { ControlOf(c).SetWidth(ArgRounded()); }
void CtlWriteHeight(const SelectorCall& c) { ControlOf(c).SetHeight(ArgRounded()); }
void CtlWriteLeftTruncated(const SelectorCall& c) { ControlOf(c).SetLeft(ArgTruncated()); }
void CtlWriteTopTruncated(const SelectorCall& c) { ControlOf(c).SetTop(ArgTruncated()); }
void CtlWriteWidthTruncated(const SelectorCall& c) { ControlOf(c).SetWidth(ArgTruncated()); }
void CtlWriteHeightTruncated(const SelectorCall& c) { ControlOf(c).SetHeight(ArgTruncated()); }
void CtlWriteClientWidth(const SelectorCall& c) { SetControlClientWidth(ControlOf(c), ArgRounded()); }
void CtlWriteClientHeight(const SelectorCall& c) { SetControlClientHeight(ControlOf(c), ArgRounded()); }

void CtlWriteVisible(const SelectorCall& c) {
  ControlInstance& ci = ControlInstanceOf(c);
  ci.visibleByte.Forget();
  ci.Control().SetVisible(ArgNonzeroBoolean());
}
void CtlWriteVisibleRounded(const SelectorCall& c) {
  ControlInstance& ci = ControlInstanceOf(c);
  const uint8_t byte = ArgRoundedBoolean();
  ci.Control().SetVisible(byte != 0);
  // Kept after SetVisible, so that the change count stored with the byte already includes any
  // change this write caused. CtlReadVisible passes the current count to Read, and a count taken
  // before the call could already differ from it.
  ci.visibleByte.Keep(byte, ci.Control().VisibleChanges());
}
void CtlWriteEnabled(const SelectorCall& c) {
  ControlInstance& ci = ControlInstanceOf(c);
  ci.enabledByte.Forget();
  ci.Control().SetEnabled(ArgNonzeroBoolean());
}
void CtlWriteEnabledRounded(const SelectorCall& c) {
  ControlInstance& ci = ControlInstanceOf(c);
  const uint8_t byte = ArgRoundedBoolean();
  ci.Control().SetEnabled(byte != 0);
  ci.enabledByte.Keep(byte, ci.Control().EnabledChanges());
}
void CtlWriteShowHint(const SelectorCall& c) {
  ControlInstance& ci = ControlInstanceOf(c);
  ci.Control().ShowHint = WriteNonzero(ci.showHintByte);
  ci.Control().ParentShowHint = false;
}
void CtlWriteShowHintRounded(const SelectorCall& c) {
  ControlInstance& ci = ControlInstanceOf(c);
  ci.Control().ShowHint = WriteRounded(ci.showHintByte) != 0;
  ci.Control().ParentShowHint = false;
}

void CtlWriteHint(const SelectorCall& c) { ControlOf(c).Hint = ArgText(); }
void CtlWriteCaption(const SelectorCall& c) { ControlOf(c).SetCaption(ArgText()); }
// The cast keeps the low 16 bits, so 65535 is stored as -1.
void CtlWriteCursor(const SelectorCall& c) { ControlOf(c).Cursor = static_cast<int16_t>(ArgRounded()); }
void CtlWriteColor(const SelectorCall& c) { ControlOf(c).SetColor(ArgRounded()); }

void CtlWriteAlign(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  // A value outside alNone to alClient is ignored, but its argument has already been read, so the
  // code position stays right.
  if (v >= alNone && v <= alClient) ControlOf(c).SetAlign(static_cast<TAlign>(v));
}

void CtlWriteTabOrder(const SelectorCall& c) { WinControlOf(c).SetTabOrder(ArgRounded()); }
void CtlWriteParent(const SelectorCall& c) { ReadParentOf(ControlOf(c)); }
void CtlWritePopupMenu(const SelectorCall& c) { ControlOf(c).PopupMenu = ReadPopupMenuOperand(); }

void CtlWriteFont(const SelectorCall& c) {
  // ReadFontOperand returns null when the operand names an object of another type; the control's
  // font then stays as it was.
  if (TFont* font = ReadFontOperand()) ControlOf(c).Font.Assign(*font);
}

void CtlWriteRepaint(const SelectorCall& c) {
  SkipSeparator();
  ControlOf(c).Repaint();
}

void ObjWriteWndProc(const SelectorCall& c) {
  // The position is only stored here. A wrapper with a message hook, such as TEdits, later passes
  // HookPosition to MessageHook. An object without events has nowhere to keep it and raises an
  // error.
  const int32_t position = ReadHandlerPosition();
  EventInstance* e = ObjectAt(c.type, c.index).Events();
  if (!e) RaiseDamaged(ObjectTypeName(c.type) + " has no message hook");
  e->HookPosition = position;
}

// The handler position is read and dropped, only to move past the operand.
void ObjWriteUnusedHandler(const SelectorCall&) { ReadHandlerPosition(); }

void CtlWriteRepaintNow(const SelectorCall& c) { ControlOf(c).Repaint(); }
void CtlWriteCursorTruncated(const SelectorCall& c) { ControlOf(c).Cursor = static_cast<int16_t>(ArgTruncated()); }
void CtlWriteShowHintTruncated(const SelectorCall& c) {
  ControlInstance& ci = ControlInstanceOf(c);
  // The cast keeps the low 8 bits and the test uses the kept byte: 256 becomes 0 and turns the
  // hint off, 257 becomes 1 and turns it on.
  ci.showHintByte = static_cast<uint8_t>(ArgTruncated());
  ci.Control().ShowHint = ci.showHintByte != 0;
  ci.Control().ParentShowHint = false;
}
void CtlWriteClientWidthTruncated(const SelectorCall& c) { SetControlClientWidth(ControlOf(c), ArgTruncated()); }
void CtlWriteClientHeightTruncated(const SelectorCall& c) { SetControlClientHeight(ControlOf(c), ArgTruncated()); }

// ---- readers ----

void CtlReadLeft(const SelectorCall& c, Eval& e) { e.PushNum(ControlOf(c).Left()); }
void CtlReadTop(const SelectorCall& c, Eval& e) { e.PushNum(ControlOf(c).Top()); }
void CtlReadWidth(const SelectorCall& c, Eval& e) { e.PushNum(ControlOf(c).Width()); }
void CtlReadHeight(const SelectorCall& c, Eval& e) { e.PushNum(ControlOf(c).Height()); }
void CtlReadClientWidth(const SelectorCall& c, Eval& e) { e.PushNum(ControlClientWidth(ControlOf(c))); }
void CtlReadClientHeight(const SelectorCall& c, Eval& e) { e.PushNum(ControlClientHeight(ControlOf(c))); }

void CtlReadVisible(const SelectorCall& c, Eval& e) {
  ControlInstance& ci = ControlInstanceOf(c);
  e.PushNum(ci.visibleByte.Read(ci.Control().Visible(), ci.Control().VisibleChanges()));
}
void CtlReadEnabled(const SelectorCall& c, Eval& e) {
  ControlInstance& ci = ControlInstanceOf(c);
  e.PushNum(ci.enabledByte.Read(ci.Control().Enabled(), ci.Control().EnabledChanges()));
}
// Until the control is given a ShowHint of its own it follows its parent's.
void CtlReadShowHint(const SelectorCall& c, Eval& e) {
  ControlInstance& ci = ControlInstanceOf(c);
  e.PushNum(RoundedBooleanRead(ci.Control().ShowsHints(), ci.showHintByte));
}

void CtlReadHint(const SelectorCall& c, Eval& e) { e.PushStr(ControlOf(c).Hint); }
void CtlReadCaption(const SelectorCall& c, Eval& e) { e.PushStr(ControlOf(c).Caption()); }
void CtlReadCursor(const SelectorCall& c, Eval& e) { e.PushNum(ControlOf(c).Cursor); }
void CtlReadColor(const SelectorCall& c, Eval& e) { e.PushNum(ControlOf(c).Color()); }
void CtlReadAlign(const SelectorCall& c, Eval& e) { e.PushNum(ControlOf(c).Align()); }
void CtlReadTabOrder(const SelectorCall& c, Eval& e) { e.PushNum(static_cast<int16_t>(WinControlOf(c).TabOrder())); }
void CtlReadHandle(const SelectorCall& c, Eval& e) { e.PushNum(HandleNumber(WinControlOf(c).Handle())); }

}  // namespace tailrun
