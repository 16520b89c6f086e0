// Labels (type 31): rotated labels with six handler slots and the message
// hook, which sees the messages that reach a windowless label (painting and
// the mouse) with the device context of the label's canvas.
#include <windowsx.h>

#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "runtime/numeric.h"
#include "toolkit/labels.h"

namespace tailrun {

namespace {

// A toolkit label that is also its own entry in the object table. The paint and mouse overrides
// first report a matching window message to the program's hook and then run the inherited
// behaviour. All six fields hold handler positions, 0 meaning none; WndProc is such a position
// too, not a function.
class TLabels : public TRotateLabel, public ObjectInstance {
 public:
  int32_t WndProc = 0, OnClickSlot = 0, OnDblClickSlot = 0, OnMouseDownSlot = 0, OnMouseUpSlot = 0,
          OnMouseMoveSlot = 0;

 protected:
  void Hook(UINT msg, WPARAM wp, LPARAM lp) {
    // Leaving early also avoids asking for the canvas handle on each paint and mouse move when the
    // program has set no hook.
    if (WndProc == 0) return;
    // Without a parent the canvas is not asked for a handle, and the hook receives 0 as its device
    // context.
    HDC dc = Parent() ? Canvas().Handle() : nullptr;
    MessageHook(WndProc, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dc)), msg, static_cast<int32_t>(wp),
                static_cast<int32_t>(lp));
  }
  // Rebuilds the Windows message number from the toolkit's arguments: right, down and double give
  // WM_RBUTTONDBLCLK. Any button other than right or middle counts as left, and dbl is ignored for
  // a release.
  static UINT ButtonMessage(TMouseButton b, bool down, bool dbl) {
    if (b == mbRight) return down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    if (b == mbMiddle) return down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    return down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
  }
  // Rebuilds the wParam key mask of a mouse message. Shift with the left button gives MK_SHIFT |
  // MK_LBUTTON, 4 | 1 = 5.
  static WPARAM Keys(TShiftState s) {
    return ((s & ssShift) ? MK_SHIFT : 0) | ((s & ssCtrl) ? MK_CONTROL : 0) | ((s & ssLeft) ? MK_LBUTTON : 0) |
           ((s & ssRight) ? MK_RBUTTON : 0) | ((s & ssMiddle) ? MK_MBUTTON : 0);
  }
  void Paint() override {
    // The hook runs first, so the label's own painting comes after whatever the handler draws.
    Hook(WM_PAINT, 0, 0);
    TRotateLabel::Paint();
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    // MAKELPARAM packs x into the low and y into the high 16 bits: x 10, y 2 gives 0x0002000A, or
    // 131082. The double-click flag comes from the shift state, since the toolkit reports both
    // kinds of press through this method.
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

int32_t LabelLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* l = dynamic_cast<TLabels*>(sender);
  // The order matters: the Tag has to be within the table before LabelAt may use it. With three
  // labels, Tag 3 is rejected. The last test makes sure that the entry is this very label and not
  // another one with the same Tag.
  if (!l || l->Tag < 0 || static_cast<size_t>(l->Tag) >= ObjectCount(kObjLabel) || &LabelAt(l->Tag) != l) return 0;
  index = l->Tag;
  switch (event) {
    case EventKind::Click: return l->OnClickSlot;
    case EventKind::DblClick: return l->OnDblClickSlot;
    case EventKind::MouseDown: return l->OnMouseDownSlot;
    case EventKind::MouseUp: return l->OnMouseUpSlot;
    case EventKind::MouseMove: return l->OnMouseMoveSlot;
    default: return 0;
  }
}

// Connects no events. The write selectors 17 and 23 to 26 do so when they store a handler
// position, so a label without handlers never reaches the dispatchers.
std::unique_ptr<ObjectInstance> CreateLabel(int32_t index) {
  auto label = std::make_unique<TLabels>();
  label->Tag = index;
  label->SetTextStyle(tsNone);
  label->SetEscapement(0);
  RegisterHandlerLookup(kObjLabel, LabelLookup);
  return label;
}

TFont* FontOfLabel(int32_t index) { return &LabelAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kLabelHooks{.create = CreateLabel, .fontOf = FontOfLabel};

void LabelWriteSelector(const SelectorCall& c) {
  TLabels& l = LabelAt(c.index);
  switch (c.selector) {
    case 0: l.SetCaption(ArgText()); l.Repaint(); break;
    case 1: l.SetLeft(ArgRounded()); break;
    case 2: l.SetHeight(ArgRounded()); break;
    case 3: l.SetParent(ReadContainerOperand()); break;
    case 4: l.SetTop(ArgRounded()); break;
    case 5: l.SetWidth(ArgRounded()); break;
    // 6 and 7 are second numbers for height and width, with the same effect as 2 and 5.
    // LabelReadSelector pairs them in the same way.
    case 6: l.SetHeight(ArgRounded()); break;
    case 7: l.SetWidth(ArgRounded()); break;
    case 8:
      // The operand can yield no font, and the label then keeps its current one.
      if (TFont* font = ReadFontOperand()) l.Font.Assign(*font);
      break;
    case 9: l.SetEnabled(ArgNonzeroBoolean()); l.Invalidate(); break;
    case 10: l.SetVisible(ArgNonzeroBoolean()); break;
    case 11: l.SetWordWrap(ArgNonzeroBoolean()); break;
    case 12: {
      int32_t v = ArgRounded();
      // The range is tested before the cast, and a number outside it changes nothing. Selectors
      // 20, 22 and 30 protect their enumerations in the same way.
      if (v >= taLeftJustify && v <= taCenter) l.SetAlignment(static_cast<TAlignment>(v));
      break;
    }
    case 13: l.SetTransparent(ArgNonzeroBoolean()); break;
    case 14: l.SetColor(ArgRounded()); break;
    case 15: l.ShowHint = ArgNonzeroBoolean(); l.ParentShowHint = false; break;
    case 16: l.Hint = ArgText(); break;
    // Stores the position and connects the dispatcher. Writing 0 later leaves the dispatcher
    // connected, but LabelLookup then answers 0.
    case 17: l.OnClickSlot = ReadHandlerPosition(); l.OnClick = DispatchClick; break;
    case 18: l.SetAutoSize(ArgNonzeroBoolean()); break;
    case 19: l.PopupMenu = ReadPopupMenuOperand(); break;
    case 20: {
      int32_t v = ArgRounded();
      if (v >= alNone && v <= alClient) l.SetAlign(static_cast<TAlign>(v));
      break;
    }
    // The signed 16-bit type keeps negative cursor numbers such as -1 intact.
    case 21: l.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 22: {
      int32_t v = ArgRounded();
      if (v >= tlTop && v <= tlBottom) l.SetLayout(static_cast<TTextLayout>(v));
      break;
    }
    case 23: l.OnDblClickSlot = ReadHandlerPosition(); l.OnDblClick = DispatchDblClick; break;
    case 24: l.OnMouseDownSlot = ReadHandlerPosition(); l.OnMouseDown = DispatchMouseDown; break;
    case 25: l.OnMouseMoveSlot = ReadHandlerPosition(); l.OnMouseMove = DispatchMouseMove; break;
    case 26: l.OnMouseUpSlot = ReadHandlerPosition(); l.OnMouseUp = DispatchMouseUp; break;
    // Needs no dispatcher: the overrides call Hook each time, and it tests this field, so a change
    // takes effect with the next message.
    case 28: l.WndProc = ReadHandlerPosition(); break;
    case 29: l.SetEscapement(ArgRounded()); break;
    case 30: {
      int32_t v = ArgRounded();
      if (v >= tsNone && v <= tsRecessed) l.SetTextStyle(static_cast<TTextStyle>(v));
      break;
    }
    case 31: l.SetUpperColor(ArgRounded()); break;
    case 32: l.SetLowerColor(ArgRounded()); break;
    default: break;
  }
}

// Selectors that can only be written, such as 3, 8 and the handler slots, end in the default and
// push nothing.
void LabelReadSelector(const SelectorCall& c, Eval& e) {
  TLabels& l = LabelAt(c.index);
  switch (c.selector) {
    case 0: e.PushStr(l.Caption()); break;
    case 1: e.PushNum(l.Left()); break;
    case 2: case 6: e.PushNum(l.Height()); break;
    case 4: e.PushNum(l.Top()); break;
    case 5: case 7: e.PushNum(l.Width()); break;
    case 9: e.PushNum(l.Enabled() ? 1 : 0); break;
    case 10: e.PushNum(l.Visible() ? 1 : 0); break;
    case 11: e.PushNum(l.WordWrap() ? 1 : 0); break;
    case 12: e.PushNum(l.Alignment()); break;
    case 13: e.PushNum(l.Transparent() ? 1 : 0); break;
    case 14: e.PushNum(l.Color()); break;
    case 15: e.PushNum(l.ShowHint ? 1 : 0); break;
    case 16: e.PushStr(l.Hint); break;
    case 18: e.PushNum(l.AutoSize() ? 1 : 0); break;
    case 20: e.PushNum(l.Align()); break;
    case 21: e.PushNum(l.Cursor); break;
    case 22: e.PushNum(l.Layout()); break;
    // Makes the same parent test as Hook, so a label without a parent passes a null handle instead
    // of asking its canvas for one.
    case 27: e.PushNum(HandleNumber(l.Parent() ? l.Canvas().Handle() : nullptr)); break;
    case 29: e.PushNum(l.Escapement()); break;
    case 30: e.PushNum(l.TextStyle()); break;
    case 31: e.PushNum(l.UpperColor()); break;
    case 32: e.PushNum(l.LowerColor()); break;
    default: break;
  }
}

}  // namespace tailrun
