// Labels (type 31): rotated labels with their event slots and the message
// hook, which sees the messages that reach a windowless label (painting and
// the mouse) with the device context of the label's canvas.
#include <windowsx.h>

#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_operands.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "runtime/numeric.h"
#include "toolkit/labels.h"

namespace tailrun {

namespace {

// Turns the toolkit's virtual calls back into window messages for the program's hook. Each
// override calls the hook first and the toolkit's method after it; the hook's result is not used,
// so it cannot hold an event back.
class TLabels : public ControlWrapper<TRotateLabel> {
 protected:
  void Hook(UINT msg, WPARAM wp, LPARAM lp) {
    // Position 0 means that no hook is set, and the canvas is then not touched at all.
    if (HookPosition == 0) return;
    // The canvas is asked for its device context only when the label has a parent; without one the
    // hook receives 0.
    HDC dc = Parent() ? Canvas().Handle() : nullptr;
    MessageHook(HookPosition, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dc)), msg, static_cast<int32_t>(wp),
                static_cast<int32_t>(lp));
  }
  // Rebuilds the message number from button, direction and double click: right, down and double
  // give WM_RBUTTONDBLCLK. A release ignores `dbl`, and a button that is neither right nor middle
  // counts as left.
  static UINT ButtonMessage(TMouseButton b, bool down, bool dbl) {
    if (b == mbRight) return down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    if (b == mbMiddle) return down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    return down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
  }
  // Translates the toolkit's shift state into the key flags of a mouse message: Shift with the
  // left button held gives MK_SHIFT | MK_LBUTTON, which is 4 | 1 = 5.
  static WPARAM Keys(TShiftState s) {
    return ((s & ssShift) ? MK_SHIFT : 0) | ((s & ssCtrl) ? MK_CONTROL : 0) | ((s & ssLeft) ? MK_LBUTTON : 0) |
           ((s & ssRight) ? MK_RBUTTON : 0) | ((s & ssMiddle) ? MK_MBUTTON : 0);
  }
  void Paint() override {
    // The label paints after the hook, so it may cover what the hook drew.
    Hook(WM_PAINT, 0, 0);
    TRotateLabel::Paint();
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    // MAKELPARAM keeps the low 16 bits of each coordinate, x in the low word: (10, 20) becomes 20
    // * 65536 + 10 = 1310730. A negative coordinate has to be read back as a signed word.
    Hook(ButtonMessage(b, true, (s & ssDouble) != 0), Keys(s), MAKELPARAM(x, y));
    TRotateLabel::MouseDown(b, s, x, y);
  }
  void MouseMove(TShiftState s, int x, int y) override {
    Hook(WM_MOUSEMOVE, Keys(s), MAKELPARAM(x, y));
    TRotateLabel::MouseMove(s, x, y);
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    Hook(ButtonMessage(b, false, false), Keys(s), MAKELPARAM(x, y));
    TRotateLabel::MouseUp(b, s, x, y);
  }
};

TLabels& LabelAt(int32_t index) { return InstanceAt<TLabels>(kObjLabel, index); }

std::unique_ptr<ObjectInstance> CreateLabel(int32_t index) {
  auto label = std::make_unique<TLabels>();
  // ObjectEventHandler uses Tag as the registry index of the sender, so it must stay equal to the
  // label's place in the list.
  label->Tag = index;
  // A new label starts with no text style and an escapement of 0, whatever the toolkit's own
  // defaults are.
  label->SetTextStyle(tsNone);
  label->SetEscapement(0);
  return label;
}

// Gives the font selectors access to the label's own font. The pointer leads into the instance and
// is good only as long as the label exists.
TFont* FontOfLabel(int32_t index) { return &LabelAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kLabelHooks{.create = CreateLabel, .fontOf = FontOfLabel};

void LabelWriteWordWrap(const SelectorCall& c) { LabelAt(c.index).SetWordWrap(ArgNonzeroBoolean()); }
void LabelWriteTransparent(const SelectorCall& c) { LabelAt(c.index).SetTransparent(ArgNonzeroBoolean()); }
void LabelWriteAutoSize(const SelectorCall& c) { LabelAt(c.index).SetAutoSize(ArgNonzeroBoolean()); }
// The angle and the two colours below go to the toolkit as rounded, without a range test here.
void LabelWriteEscapement(const SelectorCall& c) { LabelAt(c.index).SetEscapement(ArgRounded()); }
void LabelWriteUpperColor(const SelectorCall& c) { LabelAt(c.index).SetUpperColor(ArgRounded()); }
void LabelWriteLowerColor(const SelectorCall& c) { LabelAt(c.index).SetLowerColor(ArgRounded()); }

// An ordinal outside the enumeration leaves the property as it was.
void LabelWriteAlignment(const SelectorCall& c) {
  // Evaluating first consumes the operand even when its value is then refused. The cast to the
  // enumeration is made only for a value inside its bounds.
  const int32_t v = ArgRounded();
  if (v >= taLeftJustify && v <= taCenter) LabelAt(c.index).SetAlignment(static_cast<TAlignment>(v));
}
void LabelWriteLayout(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= tlTop && v <= tlBottom) LabelAt(c.index).SetLayout(static_cast<TTextLayout>(v));
}
void LabelWriteTextStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= tsNone && v <= tsRecessed) LabelAt(c.index).SetTextStyle(static_cast<TTextStyle>(v));
}

void LabelReadWordWrap(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).WordWrap() ? 1 : 0); }
// Enumerations are read back as their ordinals, the same numbers the writers accept.
void LabelReadAlignment(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).Alignment()); }
void LabelReadTransparent(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).Transparent() ? 1 : 0); }
void LabelReadAutoSize(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).AutoSize() ? 1 : 0); }
void LabelReadLayout(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).Layout()); }
void LabelReadEscapement(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).Escapement()); }
void LabelReadTextStyle(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).TextStyle()); }
void LabelReadUpperColor(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).UpperColor()); }
void LabelReadLowerColor(const SelectorCall& c, Eval& e) { e.PushNum(LabelAt(c.index).LowerColor()); }

// A label has no window: its handle is the device context of its canvas
// (0 without a parent).
void LabelReadHandle(const SelectorCall& c, Eval& e) {
  TLabels& l = LabelAt(c.index);
  // The parent test matches the one in Hook, so a program reads the same device context that its
  // hook is given.
  e.PushNum(HandleNumber(l.Parent() ? l.Canvas().Handle() : nullptr));
}

}  // namespace tailrun
