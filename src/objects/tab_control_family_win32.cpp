// Tab controls (type 53): toolkit tab controls with their event slots;
// Tag = index. The change event is connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "toolkit/tab_control.h"

namespace tailrun {

namespace {

class TTabControls : public ControlWrapper<TTabControl> {};

TTabControls& TabAt(int32_t index) { return InstanceAt<TTabControls>(kObjTabControl, index); }

std::unique_ptr<ObjectInstance> CreateTabControl(int32_t index) {
  auto t = std::make_unique<TTabControls>();
  t->Tag = index;
  t->OnChange = DispatchChange;
  return t;
}

// Points at the control's own Font member, so the pointer must not outlive the control.
TFont* FontOfTab(int32_t index) { return &TabAt(index).Font; }

double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kTabControlHooks{.create = CreateTabControl, .fontOf = FontOfTab};

void TabWriteHotTrack(const SelectorCall& c) { TabAt(c.index).SetHotTrack(ArgNonzeroBoolean()); }
void TabWriteMultiLine(const SelectorCall& c) { TabAt(c.index).SetMultiLine(ArgNonzeroBoolean()); }
void TabWriteTabHeight(const SelectorCall& c) { TabAt(c.index).SetTabHeight(ArgRounded()); }
void TabWriteTabIndex(const SelectorCall& c) { TabAt(c.index).SetTabIndex(ArgRounded()); }
void TabWriteTabPosition(const SelectorCall& c) { TabAt(c.index).SetTabPosition(ArgRounded() ? 1 : 0); }
void TabWriteScrollOpposite(const SelectorCall& c) { TabAt(c.index).SetScrollOpposite(ArgNonzeroBoolean()); }
void TabWriteButtonStyle(const SelectorCall& c) { TabAt(c.index).SetButtonStyle(ArgNonzeroBoolean()); }
void TabWriteFlatButtons(const SelectorCall& c) { TabAt(c.index).SetFlatButtons(ArgNonzeroBoolean()); }
void TabWriteFlatSeperators(const SelectorCall& c) { TabAt(c.index).SetFlatSeperators(ArgNonzeroBoolean()); }
void TabWriteFocusButtons(const SelectorCall& c) { TabAt(c.index).SetFocusButtons(ArgNonzeroBoolean()); }
void TabWriteTabInactiveColor(const SelectorCall& c) { TabAt(c.index).SetTabInactiveColor(ArgRounded()); }
void TabWriteTabInactiveFont(const SelectorCall& c) {
  if (TFont* f = ReadFontOperand()) TabAt(c.index).TabInactiveFont.Assign(*f);
}
void TabWriteTabWidth(const SelectorCall& c) { TabAt(c.index).SetTabWidth(ArgRounded()); }
void TabWriteVerticalTabs(const SelectorCall& c) { TabAt(c.index).SetVerticalTabs(ArgNonzeroBoolean()); }
void TabWriteAddTabs(const SelectorCall& c) {
  TTabControls& t = TabAt(c.index);
  ReadItemList([&] { t.AddTab(ArgText()); });
}

// A separator, the position (its low byte), a separator, the text, a separator.
void TabWriteInsertTab(const SelectorCall& c) {
  SkipSeparator();
  const int32_t position = ArgRounded() & 0xFF;
  SkipSeparator();
  std::string text = ArgText();
  SkipSeparator();
  TabAt(c.index).InsertTab(position, text);
}

void TabWriteDelTabs(const SelectorCall& c) {
  TTabControls& t = TabAt(c.index);
  ReadDeletionList([&] { return t.TabCount(); }, [&](int32_t r) { t.DeleteTab(r); });
}

void TabWriteTab(const SelectorCall& c) {
  const int32_t i = ArgRounded();
  std::string text = ArgText();
  TabAt(c.index).SetTab(i, text);
}

void TabReadHotTrack(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).HotTrack())); }
void TabReadMultiLine(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).MultiLine())); }
void TabReadTabHeight(const SelectorCall& c, Eval& e) { e.PushNum(TabAt(c.index).TabHeight()); }
void TabReadTabIndex(const SelectorCall& c, Eval& e) { e.PushNum(TabAt(c.index).TabIndex()); }
void TabReadTabPosition(const SelectorCall& c, Eval& e) { e.PushNum(TabAt(c.index).TabPosition()); }
void TabReadScrollOpposite(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).ScrollOpposite())); }
void TabReadButtonStyle(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).ButtonStyle())); }
void TabReadFlatButtons(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).FlatButtons())); }
void TabReadFlatSeperators(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).FlatSeperators())); }
void TabReadFocusButtons(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).FocusButtons())); }
void TabReadTabInactiveColor(const SelectorCall& c, Eval& e) { e.PushNum(TabAt(c.index).TabInactiveColor()); }
void TabReadTabWidth(const SelectorCall& c, Eval& e) { e.PushNum(TabAt(c.index).TabWidth()); }
void TabReadVerticalTabs(const SelectorCall& c, Eval& e) { e.PushNum(Flag(TabAt(c.index).VerticalTabs())); }
void TabReadTab(const SelectorCall& c, Eval& e) { e.PushStr(TabAt(c.index).Tab(ArgRounded())); }

}  // namespace tailrun
