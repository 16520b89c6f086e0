// Tab controls (type 53): toolkit tab controls whose Tag holds the OnChange
// handler position; the change event is connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_parent.h"
#include "objects/canvas_bridge.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "toolkit/tab_control.h"

namespace tailrun {

namespace {

// One object serves both sides: the object list owns it as an ObjectInstance, and the toolkit
// passes it as the sender of its events. That is why TabLookup can get back to it with a
// dynamic_cast.
class TTabControls : public TTabControl, public ObjectInstance {};

TTabControls& TabAt(int32_t index) { return InstanceAt<TTabControls>(kObjTabControl, index); }

// Answers the dispatcher's question which handler belongs to an event. The result is the handler
// position, or 0 when the sender is of another class, the event is not a change, no handler is set
// or the control is not in the list. index is meaningful only when the result is not 0.
int32_t TabLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* t = dynamic_cast<TTabControls*>(sender);
  if (!t || event != EventKind::Change || t->Tag == 0) return 0;
  // Tag is taken by the handler position, so the index has to be searched for in the object list.
  index = IndexInList(kObjTabControl, t);
  return index < 0 ? 0 : t->Tag;
}

// DispatchChange is connected before the program has named a handler. Until selector 10 fills Tag,
// TabLookup answers 0 for this control.
std::unique_ptr<ObjectInstance> CreateTabControl(int32_t) {
  auto t = std::make_unique<TTabControls>();
  t->OnChange = DispatchChange;
  RegisterHandlerLookup(kObjTabControl, TabLookup);
  return t;
}

// Points at the control's own Font member, so the pointer must not outlive the control.
TFont* FontOfTab(int32_t index) { return &TabAt(index).Font; }

double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kTabControlHooks{.create = CreateTabControl, .fontOf = FontOfTab};

// Each case reads exactly the operands of its selector, which keeps the code position right for
// what follows. An unknown selector reads nothing and changes nothing. The numbers are shared with
// TabReadSelector, so a renumbering has to be made in both.
void TabWriteSelector(const SelectorCall& c) {
  TTabControls& t = TabAt(c.index);
  switch (c.selector) {
    // Only the low byte selects the alignment: 259 acts as 3.
    case 0: t.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    case 1: SetControlClientHeight(t, ArgRounded()); break;
    case 2: SetControlClientWidth(t, ArgRounded()); break;
    // The cast keeps 16 bits with their sign, so 65535 becomes -1.
    case 3: t.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 4: ReadParentOf(t); break;
    case 5: t.SetLeft(ArgRounded()); break;
    case 6: t.SetHeight(ArgRounded()); break;
    case 7: t.SetTop(ArgRounded()); break;
    case 8: t.SetWidth(ArgRounded()); break;
    case 9:
      // The operand is consumed even when it yields no font; the control's font then stays as it
      // was.
      if (TFont* f = ReadFontOperand()) t.Font.Assign(*f);
      break;
    case 10: t.Tag = ReadHandlerPosition(); break;
    case 11: t.SetHotTrack(ArgNonzeroBoolean()); break;
    case 12: t.SetEnabled(ArgNonzeroBoolean()); break;
    case 13: t.SetVisible(ArgNonzeroBoolean()); break;
    // ParentShowHint is turned off as well, so that the control's own setting counts and not that
    // of its parent.
    case 14: t.ShowHint = ArgNonzeroBoolean(), t.ParentShowHint = false; break;
    case 15: t.Hint = ArgText(); break;
    case 16: t.SetMultiLine(ArgNonzeroBoolean()); break;
    case 17: t.SetTabHeight(ArgRounded()); break;
    case 18: t.SetTabIndex(ArgRounded()); break;
    // Any number that does not round to 0 counts as 1.
    case 19: t.SetTabPosition(ArgRounded() ? 1 : 0); break;
    case 20: t.SetTabOrder(ArgRounded()); break;
    case 21: t.SetScrollOpposite(ArgNonzeroBoolean()); break;
    case 22: t.SetButtonStyle(ArgNonzeroBoolean()); break;
    case 23: t.SetFlatButtons(ArgNonzeroBoolean()); break;
    case 24: t.SetFlatSeperators(ArgNonzeroBoolean()); break;
    case 25: t.SetFocusButtons(ArgNonzeroBoolean()); break;
    case 26: t.SetColor(ArgRounded()); break;
    case 27: t.SetTabInactiveColor(ArgRounded()); break;
    case 28:
      if (TFont* f = ReadFontOperand()) t.TabInactiveFont.Assign(*f);
      break;
    case 29: t.SetTabWidth(ArgRounded()); break;
    case 30: t.SetVerticalTabs(ArgNonzeroBoolean()); break;
    case 31: ReadItemList([&] { t.AddTab(ArgText()); }); break;
    case 32: {
      SkipSeparator();
      // Masked to 0 to 255 before use: 256 inserts at 0, and -1 becomes 255.
      const int32_t position = ArgRounded() & 0xFF;
      SkipSeparator();
      std::string text = ArgText();
      SkipSeparator();
      t.InsertTab(position, text);
      break;
    }
    case 33: {
      // k is the number of indexes read so far. For tabs 0 and 2 the calls are DeleteTab(0) and
      // DeleteTab(1), since the tab that was 2 has moved to 1 by then. This relies on ascending
      // indexes.
      int32_t k = 0;
      ReadItemList([&] {
        const int32_t n = ArgRounded();
        // The index is evaluated outside the guard, so errors in its expression are not swallowed.
        try {
          t.DeleteTab(n - k);
        } catch (const RuntimeError&) {
          // an index that names no tab deletes nothing
        }
        ++k;
      });
      break;
    }
    case 34: {
      // Index and text are read in separate statements to fix their order.
      const int32_t i = ArgRounded();
      std::string text = ArgText();
      t.SetTab(i, text);
      break;
    }
    case 35: t.PopupMenu = ReadPopupMenuOperand(); break;
    default: break;
  }
}

// Selectors 4, 9, 10, 28, 31 to 33 and 35 can only be written; here they push nothing, like
// unknown ones. Selector 34 is the only one that reads an operand, the tab's index.
void TabReadSelector(const SelectorCall& c, Eval& e) {
  TTabControls& t = TabAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(t.Align()); break;
    case 1: e.PushNum(ControlClientHeight(t)); break;
    case 2: e.PushNum(ControlClientWidth(t)); break;
    case 3: e.PushNum(t.Cursor); break;
    case 5: e.PushNum(t.Left()); break;
    case 6: e.PushNum(t.Height()); break;
    case 7: e.PushNum(t.Top()); break;
    case 8: e.PushNum(t.Width()); break;
    case 11: e.PushNum(Flag(t.HotTrack())); break;
    case 12: e.PushNum(Flag(t.Enabled())); break;
    case 13: e.PushNum(Flag(t.Visible())); break;
    // Gives the result of ShowsHints(), not the ShowHint field that the writer sets.
    case 14: e.PushNum(Flag(t.ShowsHints())); break;
    case 15: e.PushStr(t.Hint); break;
    case 16: e.PushNum(Flag(t.MultiLine())); break;
    case 17: e.PushNum(t.TabHeight()); break;
    case 18: e.PushNum(t.TabIndex()); break;
    case 19: e.PushNum(t.TabPosition()); break;
    case 20: e.PushNum(t.TabOrder()); break;
    case 21: e.PushNum(Flag(t.ScrollOpposite())); break;
    case 22: e.PushNum(Flag(t.ButtonStyle())); break;
    case 23: e.PushNum(Flag(t.FlatButtons())); break;
    case 24: e.PushNum(Flag(t.FlatSeperators())); break;
    case 25: e.PushNum(Flag(t.FocusButtons())); break;
    case 26: e.PushNum(t.Color()); break;
    case 27: e.PushNum(t.TabInactiveColor()); break;
    case 29: e.PushNum(t.TabWidth()); break;
    case 30: e.PushNum(Flag(t.VerticalTabs())); break;
    case 34: e.PushStr(t.Tab(ArgRounded())); break;
    default: break;
  }
}

}  // namespace tailrun
