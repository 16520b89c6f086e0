// List boxes (type 39): TListBoxs is the toolkit's list box with its event
// slots; it sends every message through the program's message hook and
// creates its window with tab characters expanded. Click, double click,
// item drawing and item measuring are connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_rows.h"
#include "objects/control_selectors.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "toolkit/list_box.h"

namespace tailrun {

// Besides the event slots it exposes its canvas through CanvasOwner, so the shared canvas rows can
// draw on a list box without knowing its class.
class TListBoxs : public ControlWrapper<TListBox>, public CanvasOwner {
 public:
  TCanvas& RowCanvas() override { return Canvas(); }

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // The hook is called before the toolkit handles the message, and its result is dropped, so
    // each message goes on to the list box. Unlike the label's hook there is no test for position
    // 0 at this point.
    MessageHook(HookPosition, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TListBox::WndProc(msg, wp, lp);
  }
  void CreateParams(TCreateParams& p) override {
    // The base call comes first because it fills in the style; the tab flag is then added to it.
    // The flag is a creation style, so it has to be present before the window is made.
    TListBox::CreateParams(p);
    p.style |= LBS_USETABSTOPS;
  }
};

namespace {

TListBoxs& ListBoxAt(int32_t i) { return InstanceAt<TListBoxs>(kObjListBox, i); }

std::unique_ptr<ObjectInstance> CreateListBox(int32_t index) {
  auto box = std::make_unique<TListBoxs>();
  // The dispatchers find the program's object through Tag, which must equal the index in the
  // registry.
  box->Tag = index;
  // These four are connected for each new box, whether or not the program has set a handler for
  // them yet.
  box->OnClick = DispatchClick;
  box->OnDblClick = DispatchDblClick;
  box->OnDrawItem = DispatchDrawItem;
  box->OnMeasureItem = DispatchMeasureItem;
  return box;
}

TFont* ListBoxFont(int32_t i) { return &ListBoxAt(i).Font; }

}  // namespace

// Hooks left out here stay null, and the object model tests `reset` and `declare` before calling
// them.
extern const ObjectFamilyHooks kListBoxHooks{.create = CreateListBox, .fontOf = ListBoxFont};

void ListBoxWriteItemIndex(const SelectorCall& c) { ListBoxAt(c.index).SetItemIndex(ArgRounded()); }
void ListBoxWriteAddItems(const SelectorCall& c) {
  TListBoxs& box = ListBoxAt(c.index);
  // Each expression is evaluated and appended before the next one is read. A list that opens with
  // the end mark adds nothing.
  ReadItemList([&] { box.Add(ArgText()); });
}
void ListBoxWriteItemCount(const SelectorCall&) { ArgNumber(); }  // read-only: the value is discarded
void ListBoxWriteItem(const SelectorCall& c) {
  // The index is read in a statement of its own because C++ does not fix the order in which
  // arguments of one call are evaluated; inside the call the text could be read first. The insert
  // and selection writers do the same.
  const int32_t i = ArgRounded();
  ListBoxAt(c.index).SetItem(i, ArgText());
}
void ListBoxWriteDelItems(const SelectorCall& c) {
  TListBoxs& box = ListBoxAt(c.index);
  // The count is asked for again at each turn, since it shrinks with each deletion. Indexes 1 and
  // 3 in a box of five delete item 1 and then item 3 - 1 = 2, which is the former item 3. This
  // shift fits indexes given in ascending order without repeats.
  ReadDeletionList([&] { return box.Count(); }, [&](int32_t r) { box.Delete(r); });
}
// No separator or operand is read for this row.
void ListBoxWriteClear(const SelectorCall& c) { ListBoxAt(c.index).Clear(); }
void ListBoxWriteColumns(const SelectorCall& c) { ListBoxAt(c.index).SetColumns(ArgRounded()); }
// The value is rounded before the test, so 0.4 counts as false here, while in ListBoxWriteSelected
// the unrounded 0.4 counts as true.
void ListBoxWriteSorted(const SelectorCall& c) { ListBoxAt(c.index).SetSorted(ArgRounded() != 0); }
void ListBoxWriteInsertItem(const SelectorCall& c) {
  const int32_t i = ArgRounded();
  ListBoxAt(c.index).Insert(i, ArgText());
}
void ListBoxWriteMultiSelect(const SelectorCall& c) { ListBoxAt(c.index).SetMultiSelect(ArgNonzeroBoolean()); }
void ListBoxWriteExtendedSelect(const SelectorCall& c) { ListBoxAt(c.index).SetExtendedSelect(ArgNonzeroBoolean()); }
void ListBoxWriteTabWidth(const SelectorCall& c) { ListBoxAt(c.index).SetTabWidth(ArgRounded()); }
void ListBoxWriteSelected(const SelectorCall& c) {
  const int32_t i = ArgRounded();
  ListBoxAt(c.index).SetSelected(i, ArgNumber() != 0);
}
void ListBoxWriteItemHeight(const SelectorCall& c) { ListBoxAt(c.index).SetItemHeight(ArgRounded()); }
void ListBoxWriteBorderStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v == 0 || v == 1) ListBoxAt(c.index).SetBorderStyle(v);  // another value leaves it
}
void ListBoxWriteTopIndex(const SelectorCall& c) { ListBoxAt(c.index).SetTopIndex(ArgRounded()); }
void ListBoxWriteStyle(const SelectorCall& c) {
  // A value outside the enumeration is consumed and the style stays as it was.
  const int32_t s = ArgRounded();
  if (s >= lbStandard && s <= lbOwnerDrawVariable) ListBoxAt(c.index).SetStyle(static_cast<TListBoxStyle>(s));
}
void ListBoxWriteLoadFromFile(const SelectorCall& c) { ListBoxAt(c.index).LoadFromFile(ArgText()); }
void ListBoxWriteSaveToFile(const SelectorCall& c) { ListBoxAt(c.index).SaveToFile(ArgText()); }
void ListBoxWriteText(const SelectorCall& c) { ListBoxAt(c.index).SetText(ArgText()); }

void ListBoxReadItemIndex(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).ItemIndex()); }
void ListBoxReadItemCount(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).Count()); }
// The item's index is an operand of the read and comes from the code after the selector; its range
// is not tested here.
void ListBoxReadItem(const SelectorCall& c, Eval& e) { e.PushStr(ListBoxAt(c.index).Item(ArgRounded())); }
void ListBoxReadColumns(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).Columns()); }
void ListBoxReadSorted(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).Sorted() ? 1 : 0); }
void ListBoxReadMultiSelect(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).MultiSelect() ? 1 : 0); }
void ListBoxReadExtendedSelect(const SelectorCall& c, Eval& e) {
  e.PushNum(ListBoxAt(c.index).ExtendedSelect() ? 1 : 0);
}
void ListBoxReadSelected(const SelectorCall& c, Eval& e) {
  // As with Item, the index is evaluated from the code first; the answer is pushed as 1 or 0.
  e.PushNum(ListBoxAt(c.index).Selected(ArgRounded()) ? 1 : 0);
}
void ListBoxReadItemHeight(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).ItemHeight()); }
void ListBoxReadBorderStyle(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).BorderStyle()); }
void ListBoxReadTopIndex(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).TopIndex()); }
void ListBoxReadStyle(const SelectorCall& c, Eval& e) { e.PushNum(ListBoxAt(c.index).Style()); }
void ListBoxReadText(const SelectorCall& c, Eval& e) { e.PushStr(ListBoxAt(c.index).Text()); }

}  // namespace tailrun
