// Scroll bars (type 54): toolkit scroll bars with five handler slots;
// Tag = index. The change event is connected at creation, the others when
// a handler is assigned.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_parent.h"
#include "objects/object_model.h"
#include "toolkit/scroll_bar.h"

namespace tailrun {

namespace {

// Joins the toolkit control and the table's instance in one object, which is how ScrollBarLookup
// reaches the positions from an event's sender.
class TScrollBars : public TScrollBar, public ObjectInstance {
 public:
  // A position of 0 is also the lookup's answer for events it does not list, so it stands for
  // having no handler.
  int32_t OnChangePosition = 0, OnScrollPosition = 0, OnKeyDownPosition = 0, OnKeyPressPosition = 0,
          OnKeyUpPosition = 0;
};

TScrollBars& ScrollBarAt(int32_t index) { return InstanceAt<TScrollBars>(kObjScrollBar, index); }

// Writes the index only after the cast has shown that the sender belongs to this family. Events
// other than the five listed answer 0 but still set the index.
int32_t ScrollBarLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* s = dynamic_cast<TScrollBars*>(sender);
  if (!s) return 0;
  index = s->Tag;
  switch (event) {
    case EventKind::Change: return s->OnChangePosition;
    case EventKind::Scroll: return s->OnScrollPosition;
    case EventKind::KeyDown: return s->OnKeyDownPosition;
    case EventKind::KeyPress: return s->OnKeyPressPosition;
    case EventKind::KeyUp: return s->OnKeyUpPosition;
    default: return 0;
  }
}

// Only OnChange is connected here. The other four dispatchers are attached by write selectors 19
// and 21 to 23, together with their positions.
std::unique_ptr<ObjectInstance> CreateScrollBar(int32_t index) {
  auto s = std::make_unique<TScrollBars>();
  s->Tag = index;
  s->OnChange = DispatchChange;
  RegisterHandlerLookup(kObjScrollBar, ScrollBarLookup);
  return s;
}

// Gives the boolean properties the numeric form that PushNum takes: 1 for true, 0 for false.
double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kScrollBarHooks{.create = CreateScrollBar};

// Operands are consumed as the cases run, so a new selector has to read its whole operand even if
// it ignores the value.
void ScrollBarWriteSelector(const SelectorCall& c) {
  TScrollBars& s = ScrollBarAt(c.index);
  switch (c.selector) {
    // Only the low byte reaches the enumeration: 257 becomes 1.
    case 0: s.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    case 1: s.SetLeft(ArgRounded()); break;
    case 2: s.SetHeight(ArgRounded()); break;
    case 3: s.SetTop(ArgRounded()); break;
    case 4: s.SetWidth(ArgRounded()); break;
    case 5: ReadParentOf(s); break;
    case 6: s.Cursor = static_cast<int16_t>(ArgRounded()); break;
    // Exactly 1 selects vertical; any other number, 2 included, gives a horizontal bar.
    case 7: s.SetKind(ArgRounded() == 1 ? sbVertical : sbHorizontal); break;
    // Both step sizes keep 16 unsigned bits, so 65537 is stored as 1 and -1 as 65535.
    case 8: s.LargeChange = static_cast<uint16_t>(ArgRounded()); break;
    case 9: s.SmallChange = static_cast<uint16_t>(ArgRounded()); break;
    case 10: s.SetMin(ArgRounded()); break;
    case 11: s.SetMax(ArgRounded()); break;
    case 12: s.SetPosition(ArgRounded()); break;
    case 13: s.SetEnabled(ArgNonzeroBoolean()); break;
    case 14: s.SetVisible(ArgNonzeroBoolean()); break;
    case 15: s.ShowHint = ArgNonzeroBoolean(), s.ParentShowHint = false; break;
    case 16: s.Hint = ArgText(); break;
    case 17: s.SetTabOrder(ArgRounded()); break;
    case 18: s.OnChangePosition = ReadHandlerPosition(); break;
    // The position is stored before the dispatcher is attached, so the first event already finds
    // its handler. The three key events below keep this order.
    case 19: s.OnScrollPosition = ReadHandlerPosition(); s.OnScroll = DispatchScroll; break;
    case 20: s.PopupMenu = ReadPopupMenuOperand(); break;
    case 21: s.OnKeyDownPosition = ReadHandlerPosition(); s.OnKeyDown = DispatchKeyDown; break;
    case 22: s.OnKeyPressPosition = ReadHandlerPosition(); s.OnKeyPress = DispatchKeyPress; break;
    case 23: s.OnKeyUpPosition = ReadHandlerPosition(); s.OnKeyUp = DispatchKeyUp; break;
    default: break;
  }
}

// Selectors 5 and 18 to 23 have no readable value and push nothing.
void ScrollBarReadSelector(const SelectorCall& c, Eval& e) {
  TScrollBars& s = ScrollBarAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(s.Align()); break;
    case 1: e.PushNum(s.Left()); break;
    case 2: e.PushNum(s.Height()); break;
    case 3: e.PushNum(s.Top()); break;
    case 4: e.PushNum(s.Width()); break;
    case 6: e.PushNum(s.Cursor); break;
    case 7: e.PushNum(s.Kind()); break;
    case 8: e.PushNum(s.LargeChange); break;
    case 9: e.PushNum(s.SmallChange); break;
    case 10: e.PushNum(s.Min()); break;
    case 11: e.PushNum(s.Max()); break;
    case 12: e.PushNum(s.Position()); break;
    case 13: e.PushNum(Flag(s.Enabled())); break;
    case 14: e.PushNum(Flag(s.Visible())); break;
    // Asks ShowsHints() and not the ShowHint field that write selector 15 sets.
    case 15: e.PushNum(Flag(s.ShowsHints())); break;
    case 16: e.PushStr(s.Hint); break;
    case 17: e.PushNum(s.TabOrder()); break;
    default: break;
  }
}

}  // namespace tailrun
