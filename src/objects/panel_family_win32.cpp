// Panels (type 33): TPanel with six handler slots and the message hook
// (the panel's window handle first). Controls name a panel as their parent.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/panels.h"

namespace tailrun {

namespace {

// Besides the handler slots for toolkit events it holds WndProcSlot, which selector 27 fills and
// WndProc reads at every message. A slot of 0 means none.
class TPanels : public TPanel, public ObjectInstance {
 public:
  int32_t WndProcSlot = 0, OnClickSlot = 0, OnDblClickSlot = 0, OnMouseDownSlot = 0, OnMouseUpSlot = 0,
          OnMouseMoveSlot = 0;

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // The hook runs before the toolkit acts on the message. Nothing it returns is used here, so
    // the panel's own handling always follows. Handle and parameters are cut to 32 bits; in a
    // 64-bit build the upper half of wp and lp does not reach the program.
    MessageHook(WndProcSlot, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TPanel::WndProc(msg, wp, lp);
  }
};

TPanels& PanelAt(int32_t index) { return InstanceAt<TPanels>(kObjPanel, index); }

int32_t PanelLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* p = dynamic_cast<TPanels*>(sender);
  // The tests run from left to right: PanelAt is reached only with a Tag inside the list. The last
  // one makes sure that the list entry is this very panel, so a panel not in the list under its
  // number runs no handlers of another.
  if (!p || p->Tag < 0 || static_cast<size_t>(p->Tag) >= ObjectCount(kObjPanel) || &PanelAt(p->Tag) != p) return 0;
  index = p->Tag;
  switch (event) {
    case EventKind::Click: return p->OnClickSlot;
    case EventKind::DblClick: return p->OnDblClickSlot;
    case EventKind::MouseDown: return p->OnMouseDownSlot;
    case EventKind::MouseUp: return p->OnMouseUpSlot;
    case EventKind::MouseMove: return p->OnMouseMoveSlot;
    default: return 0;
  }
}

// All five events are connected at once, so writing a handler later only fills its slot; while the
// slot is 0, PanelLookup answers that there is none.
std::unique_ptr<ObjectInstance> CreatePanel(int32_t index) {
  auto p = std::make_unique<TPanels>();
  p->Tag = index;
  p->OnClick = DispatchClick;
  p->OnDblClick = DispatchDblClick;
  p->OnMouseDown = DispatchMouseDown;
  p->OnMouseMove = DispatchMouseMove;
  p->OnMouseUp = DispatchMouseUp;
  RegisterHandlerLookup(kObjPanel, PanelLookup);
  return p;
}

TFont* FontOfPanel(int32_t index) { return &PanelAt(index).Font; }

// Maps the program's numbers to bevels by name instead of casting them: 1 is lowered, 2 is raised
// and everything else none.
TPanelBevel Bevel(int32_t v) { return v == 1 ? bvLowered : v == 2 ? bvRaised : bvNone; }

}  // namespace

// extern gives this const object external linkage, which it would not have by default.
extern const ObjectFamilyHooks kPanelHooks{.create = CreatePanel, .fontOf = FontOfPanel};

// Reads the operand of the selector and applies it to the panel. Where a number stands for an
// enumeration it is checked after reading, so a wrong one is consumed but changes nothing.
void PanelWriteSelector(const SelectorCall& c) {
  TPanels& p = PanelAt(c.index);
  switch (c.selector) {
    case 0: p.SetCaption(ArgText()); break;
    case 1: p.SetLeft(ArgRounded()); break;
    case 2: p.SetHeight(ArgRounded()); break;
    case 3: p.SetParent(ReadContainerOperand()); break;
    case 4: p.SetTop(ArgRounded()); break;
    case 5: p.SetWidth(ArgRounded()); break;
    case 6: p.SetClientHeight(ArgRounded()); break;
    case 7: p.SetClientWidth(ArgRounded()); break;
    case 8: p.OnClickSlot = ReadHandlerPosition(); break;
    case 9: {
      int32_t v = ArgRounded();
      // The range test is needed although Bevel accepts any number: without it, 5 would remove the
      // bevel instead of leaving it as it is.
      if (v >= 0 && v <= 2) p.SetBevelInner(Bevel(v));
      break;
    }
    case 10: {
      int32_t v = ArgRounded();
      if (v >= 0 && v <= 2) p.SetBevelOuter(Bevel(v));
      break;
    }
    case 11: p.SetBevelWidth(ArgRounded()); break;
    case 12: {
      int32_t v = ArgRounded();
      // Only 0 and 1 may be cast to a border style; 2 keeps the present one.
      if (v == 0 || v == 1) p.SetBorderStyle(static_cast<TBorderStyle>(v));
      break;
    }
    case 13:
      // No font from the operand means no change.
      if (TFont* font = ReadFontOperand()) p.Font.Assign(*font);
      break;
    case 14: p.SetEnabled(ArgNonzeroBoolean()); break;
    case 15: p.SetVisible(ArgNonzeroBoolean()); break;
    case 16: p.OnMouseDownSlot = ReadHandlerPosition(); break;
    case 17: p.OnMouseMoveSlot = ReadHandlerPosition(); break;
    case 18: p.OnMouseUpSlot = ReadHandlerPosition(); break;
    case 19: p.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 20: p.SetColor(ArgRounded()); break;
    case 21: {
      int32_t v = ArgRounded();
      if (v >= taLeftJustify && v <= taCenter) p.SetAlignment(static_cast<TAlignment>(v));
      break;
    }
    case 22: p.OnDblClickSlot = ReadHandlerPosition(); break;
    // The panel's own value counts only while ParentShowHint is off.
    case 23: p.ShowHint = ArgNonzeroBoolean(); p.ParentShowHint = false; break;
    case 24: p.Hint = ArgText(); break;
    case 25: p.PopupMenu = ReadPopupMenuOperand(); break;
    // Takes effect with the next message, since WndProc passes the slot's current value each time.
    case 27: p.WndProcSlot = ReadHandlerPosition(); break;
    case 28: {
      int32_t v = ArgRounded();
      if (v >= alNone && v <= alClient) p.SetAlign(static_cast<TAlign>(v));
      break;
    }
    case 29: SkipSeparator(); p.Repaint(); break;
    case 30: p.SetTabOrder(ArgRounded()); break;
    default: break;
  }
}

// The counterpart of the writes under the same numbers. The handler slots, font and popup menu
// have no case here, and the window handle, 26, can only be read.
void PanelReadSelector(const SelectorCall& c, Eval& e) {
  TPanels& p = PanelAt(c.index);
  switch (c.selector) {
    case 0: e.PushStr(p.Caption()); break;
    case 1: e.PushNum(p.Left()); break;
    case 2: e.PushNum(p.Height()); break;
    case 4: e.PushNum(p.Top()); break;
    case 5: e.PushNum(p.Width()); break;
    case 6: e.PushNum(p.ClientHeight()); break;
    case 7: e.PushNum(p.ClientWidth()); break;
    // Pushes the enumerator's own value. It equals the number written through Bevel only as long
    // as bvNone, bvLowered and bvRaised are 0, 1 and 2.
    case 9: e.PushNum(p.BevelInner()); break;
    case 10: e.PushNum(p.BevelOuter()); break;
    case 11: e.PushNum(p.BevelWidth()); break;
    case 12: e.PushNum(p.BorderStyle()); break;
    case 14: e.PushNum(p.Enabled() ? 1 : 0); break;
    case 15: e.PushNum(p.Visible() ? 1 : 0); break;
    case 19: e.PushNum(p.Cursor); break;
    case 20: e.PushNum(p.Color()); break;
    case 21: e.PushNum(p.Alignment()); break;
    case 23: e.PushNum(p.ShowHint ? 1 : 0); break;
    case 24: e.PushStr(p.Hint); break;
    case 26: e.PushNum(HandleNumber(p.Handle())); break;
    case 28: e.PushNum(p.Align()); break;
    // The cast to 16 bits keeps the sign: a tab order held as 65535 would read as -1.
    case 30: e.PushNum(static_cast<int16_t>(p.TabOrder())); break;
    default: break;
  }
}

}  // namespace tailrun
