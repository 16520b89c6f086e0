// What every window control shares: the wrapper base that joins a toolkit
// control to its event slots, and one writer and one reader per property
// that the controls have in common (geometry, Visible, Enabled, Parent,
// Hint, ShowHint, PopupMenu, Align, TabOrder, Color, Cursor, Handle,
// Caption, Font, the message hook). A family's rows point at these under
// the family's own selector numbers; a family file holds only what is its
// own.
//
// Booleans come in the two conventions of the selector tables: a nonzero
// Boolean (any value but 0 is true) reads back 0 or 1; a rounded Boolean
// (the low 8 bits of the rounded value) reads back the byte written while
// the property is on, 1 when it was turned on otherwise, and 0 when off.
#pragma once
#include <cstdint>

#include "objects/object_model.h"
#include "toolkit/controls.h"

namespace tailrun {

// A rounded Boolean whose state can also change another way (the user,
// another window, a group): the byte written and the state's change count
// just after the write. The byte reads back while the count stays; once
// the state changed since, the read is 1 or 0 as for a state set otherwise.
struct KeptByte {
  uint8_t byte = 0;
  uint32_t mark = 0;
  void Keep(uint8_t written, uint32_t changes) { byte = written, mark = changes; }
  void Forget() { byte = 0; }
  double Read(bool on, uint32_t changes) const { return RoundedBooleanRead(on, mark == changes ? byte : 0); }
};

class ControlInstance : public EventInstance {
 public:
  ControlInstance* AsControl() override { return this; }
  virtual TControl& Control() = 0;
  // The bytes of rounded Booleans as written (0: none written since the
  // last write of the other convention; Visible and Enabled also change
  // other ways).
  KeptByte enabledByte, visibleByte;
  uint8_t showHintByte = 0;
};

// The runtime's subclass of a toolkit control: the control, its event
// slots and what the shared properties keep (TBitBtns = ControlWrapper of
// TBitBtn plus what only the button needs).
template <class T>
class ControlWrapper : public T, public ControlInstance {
 public:
  const TComponent& Sender() const override { return *this; }
  bool Connect(EventKind kind) override { return ConnectEvent(static_cast<T&>(*this), kind); }
  TControl& Control() override { return *this; }
};

// The wrapper and the control of the object a row names.
ControlInstance& ControlInstanceOf(const SelectorCall& c);
inline TControl& ControlOf(const SelectorCall& c) { return ControlInstanceOf(c).Control(); }
// The windowed control of the object a row names (stops the program for a
// windowless one: such a row is never listed for it).
TWinControl& WinControlOf(const SelectorCall& c);

// ---- writers ----
void CtlWriteLeft(const SelectorCall& c);  // numbers rounded
void CtlWriteTop(const SelectorCall& c);
void CtlWriteWidth(const SelectorCall& c);
void CtlWriteHeight(const SelectorCall& c);
void CtlWriteLeftTruncated(const SelectorCall& c);  // numbers truncated
void CtlWriteTopTruncated(const SelectorCall& c);
void CtlWriteWidthTruncated(const SelectorCall& c);
void CtlWriteHeightTruncated(const SelectorCall& c);
void CtlWriteClientWidth(const SelectorCall& c);  // through the outer size
void CtlWriteClientHeight(const SelectorCall& c);
void CtlWriteVisible(const SelectorCall& c);  // nonzero Boolean
void CtlWriteVisibleRounded(const SelectorCall& c);
void CtlWriteEnabled(const SelectorCall& c);  // nonzero Boolean
void CtlWriteEnabledRounded(const SelectorCall& c);
void CtlWriteShowHint(const SelectorCall& c);  // nonzero Boolean; the control's own from then on
void CtlWriteShowHintRounded(const SelectorCall& c);
void CtlWriteHint(const SelectorCall& c);
void CtlWriteCaption(const SelectorCall& c);
void CtlWriteCursor(const SelectorCall& c);  // 16-bit signed
void CtlWriteColor(const SelectorCall& c);
void CtlWriteAlign(const SelectorCall& c);  // TAlign 0..5; another value leaves it
void CtlWriteTabOrder(const SelectorCall& c);
void CtlWriteParent(const SelectorCall& c);     // a container, or the parent stays
void CtlWritePopupMenu(const SelectorCall& c);  // a popup menu, or none
void CtlWriteFont(const SelectorCall& c);       // the control's font copies a font object
void CtlWriteRepaint(const SelectorCall& c);    // one byte skipped
// Any object with events: the message hook's handler position.
void ObjWriteWndProc(const SelectorCall& c);
// A handler position the object consumes and never runs.
void ObjWriteUnusedHandler(const SelectorCall& c);
void CtlWriteRepaintNow(const SelectorCall& c);      // nothing skipped
void CtlWriteCursorTruncated(const SelectorCall& c);   // truncated, 16-bit signed
void CtlWriteShowHintTruncated(const SelectorCall& c); // truncated; the low 8 bits, kept as written
void CtlWriteClientWidthTruncated(const SelectorCall& c);  // truncated, through the outer size
void CtlWriteClientHeightTruncated(const SelectorCall& c);

// ---- readers ----
void CtlReadLeft(const SelectorCall& c, Eval& e);
void CtlReadTop(const SelectorCall& c, Eval& e);
void CtlReadWidth(const SelectorCall& c, Eval& e);
void CtlReadHeight(const SelectorCall& c, Eval& e);
void CtlReadClientWidth(const SelectorCall& c, Eval& e);
void CtlReadClientHeight(const SelectorCall& c, Eval& e);
void CtlReadVisible(const SelectorCall& c, Eval& e);  // both conventions
void CtlReadEnabled(const SelectorCall& c, Eval& e);
void CtlReadShowHint(const SelectorCall& c, Eval& e);
void CtlReadHint(const SelectorCall& c, Eval& e);
void CtlReadCaption(const SelectorCall& c, Eval& e);
void CtlReadCursor(const SelectorCall& c, Eval& e);
void CtlReadColor(const SelectorCall& c, Eval& e);
void CtlReadAlign(const SelectorCall& c, Eval& e);
void CtlReadTabOrder(const SelectorCall& c, Eval& e);  // 16-bit signed
void CtlReadHandle(const SelectorCall& c, Eval& e);    // the window, made when needed

}  // namespace tailrun
