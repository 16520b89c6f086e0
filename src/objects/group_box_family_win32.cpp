// Group boxes (type 69): containers of our own window class with five
// handler slots, all connected at creation; Tag = index.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_parent.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/group_box.h"

namespace tailrun {

namespace {

// Joins the toolkit control and the family's list entry in one object, with the handler positions
// beside them. A position of 0 stands for no handler.
class TGroupBoxs : public TGroupBox, public ObjectInstance {
 public:
  int32_t OnClickPosition = 0, OnDblClickPosition = 0, OnMouseDownPosition = 0, OnMouseUpPosition = 0,
          OnMouseMovePosition = 0;
};

TGroupBoxs& GroupAt(int32_t index) { return InstanceAt<TGroupBoxs>(kObjGroupBox, index); }

// Finds the handler position for an event by the sender's type and takes the index from its Tag.
// For a group box the index is set even when the event has no handler, so the returned position is
// what tells the two apart.
int32_t GroupLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* g = dynamic_cast<TGroupBoxs*>(sender);
  // Null or another kind of component: the index stays as the caller had it.
  if (!g) return 0;
  index = g->Tag;
  switch (event) {
    case EventKind::Click: return g->OnClickPosition;
    case EventKind::DblClick: return g->OnDblClickPosition;
    case EventKind::MouseDown: return g->OnMouseDownPosition;
    case EventKind::MouseUp: return g->OnMouseUpPosition;
    case EventKind::MouseMove: return g->OnMouseMovePosition;
    default: return 0;
  }
}

// Tag is filled before the object is handed over, since GroupLookup reports it as the index. With
// the events connected here, the writer has merely to store positions.
std::unique_ptr<ObjectInstance> CreateGroupBox(int32_t index) {
  auto g = std::make_unique<TGroupBoxs>();
  g->Tag = index;
  g->OnClick = DispatchClick;
  g->OnDblClick = DispatchDblClick;
  g->OnMouseDown = DispatchMouseDown;
  g->OnMouseMove = DispatchMouseMove;
  g->OnMouseUp = DispatchMouseUp;
  // Repeated for each group box with the same function, which serves them all because it works
  // from the sender.
  RegisterHandlerLookup(kObjGroupBox, GroupLookup);
  return g;
}

// The font belongs to the group box, and changes made through this pointer act on it directly.
TFont* FontOfGroup(int32_t index) { return &GroupAt(index).Font; }

double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kGroupBoxHooks{.create = CreateGroupBox, .fontOf = FontOfGroup};

// Applies one selector, each case consuming the operands that belong to it. Numbers are rounded,
// while the Boolean operands are tested against zero.
void GroupBoxWriteSelector(const SelectorCall& c) {
  TGroupBoxs& g = GroupAt(c.index);
  switch (c.selector) {
    // The low byte alone chooses the alignment: 256 acts as 0.
    case 0: g.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    case 1: g.SetLeft(ArgRounded()); break;
    case 2: g.SetHeight(ArgRounded()); break;
    case 3: g.SetTop(ArgRounded()); break;
    case 4: g.SetWidth(ArgRounded()); break;
    case 5: ReadParentOf(g); break;
    case 6: g.Cursor = static_cast<int16_t>(ArgRounded()); break;
    // The test is for nonzero without rounding first, so 0.3 switches the box on.
    case 7: g.SetEnabled(ArgNonzeroBoolean()); break;
    case 8: g.SetVisible(ArgNonzeroBoolean()); break;
    // ParentShowHint is cleared in the same step so that the value written applies to this box by
    // itself.
    case 9: g.ShowHint = ArgNonzeroBoolean(), g.ParentShowHint = false; break;
    case 10: g.Hint = ArgText(); break;
    case 11: g.SetCaption(ArgText()); break;
    case 12: g.SetColor(ArgRounded()); break;
    case 13: g.SetTabOrder(ArgRounded()); break;
    case 14:
      // Without a font operand the present font stays; otherwise its contents are assigned, and
      // FontOfGroup goes on pointing at the same object.
      if (TFont* f = ReadFontOperand()) g.Font.Assign(*f);
      break;
    case 15: g.PopupMenu = ReadPopupMenuOperand(); break;
    // Storing the position is all that is needed, and a later write replaces it for the next
    // event.
    case 17: g.OnClickPosition = ReadHandlerPosition(); break;
    case 18: g.OnDblClickPosition = ReadHandlerPosition(); break;
    case 19: g.OnMouseDownPosition = ReadHandlerPosition(); break;
    case 20: g.OnMouseMovePosition = ReadHandlerPosition(); break;
    case 21: g.OnMouseUpPosition = ReadHandlerPosition(); break;
    // This is a call without a value, so the separator byte has to be stepped over before the
    // repaint.
    case 22: SkipSeparator(); g.Repaint(); break;
    default: break;
  }
}

// Pushes one property. The window handle, selector 16, can be read but not written; the parent,
// font, popup menu and handler positions work the other way round.
void GroupBoxReadSelector(const SelectorCall& c, Eval& e) {
  TGroupBoxs& g = GroupAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(g.Align()); break;
    case 1: e.PushNum(g.Left()); break;
    case 2: e.PushNum(g.Height()); break;
    case 3: e.PushNum(g.Top()); break;
    case 4: e.PushNum(g.Width()); break;
    case 6: e.PushNum(g.Cursor); break;
    // Pushed as 0 or 1; a number such as 5 written earlier is not given back.
    case 7: e.PushNum(Flag(g.Enabled())); break;
    case 8: e.PushNum(Flag(g.Visible())); break;
    case 9: e.PushNum(Flag(g.ShowsHints())); break;
    case 10: e.PushStr(g.Hint); break;
    case 11: e.PushStr(g.Caption()); break;
    case 12: e.PushNum(g.Color()); break;
    case 13: e.PushNum(g.TabOrder()); break;
    // Narrowed to an unsigned 32-bit value first, so the number pushed cannot be negative.
    case 16: e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g.Handle())))); break;
    default: break;
  }
}

}  // namespace tailrun
