// Combo boxes (type 42): TComboBoxs is the toolkit's combo box with its
// event slots; change, item drawing and item measuring are connected at
// creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_rows.h"
#include "objects/control_selectors.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "toolkit/combo_box.h"

namespace tailrun {

// The second base is what lets CanvasOfCall find this object, so the shared canvas rows work on a
// combo box without handlers of its own.
class TComboBoxs : public ControlWrapper<TComboBox>, public CanvasOwner {
 public:
  TCanvas& RowCanvas() override { return Canvas(); }
};

namespace {

TComboBoxs& ComboBoxAt(int32_t i) { return InstanceAt<TComboBoxs>(kObjComboBox, i); }

// Tag keeps the object's index on the control itself, and is set before the events are connected.
// The caller takes ownership of the box.
std::unique_ptr<ObjectInstance> CreateComboBox(int32_t index) {
  auto box = std::make_unique<TComboBoxs>();
  box->Tag = index;
  box->OnChange = DispatchChange;
  box->OnDrawItem = DispatchDrawItem;
  box->OnMeasureItem = DispatchMeasureItem;
  return box;
}

TFont* ComboBoxFont(int32_t i) { return &ComboBoxAt(i).Font; }

}  // namespace

// The extern is needed: a const object at namespace scope is otherwise local to its source file,
// and other files could not link to it.
extern const ObjectFamilyHooks kComboBoxHooks{.create = CreateComboBox, .fontOf = ComboBoxFont};

void ComboBoxWriteItemIndex(const SelectorCall& c) { ComboBoxAt(c.index).SetItemIndex(ArgRounded()); }
// The callback reads one text and appends it at once, so each run consumes exactly one item's
// operand.
void ComboBoxWriteAddItems(const SelectorCall& c) {
  TComboBoxs& box = ComboBoxAt(c.index);
  ReadItemList([&] { box.Add(ArgText()); });
}
// The index goes into a local first because C++ does not fix the order in which call arguments are
// evaluated; with both reads inside the call, the text could be taken from the stream before the
// index.
void ComboBoxWriteItem(const SelectorCall& c) {
  const int32_t i = ArgRounded();
  ComboBoxAt(c.index).SetItem(i, ArgText());
}
// The count is passed as a callback rather than a number, so it can be asked for again after a
// deletion has shortened the list.
void ComboBoxWriteDelItems(const SelectorCall& c) {
  TComboBoxs& box = ComboBoxAt(c.index);
  ReadDeletionList([&] { return box.Count(); }, [&](int32_t r) { box.Delete(r); });
}
void ComboBoxWriteClear(const SelectorCall& c) { ComboBoxAt(c.index).Clear(); }
void ComboBoxWriteDropDownCount(const SelectorCall& c) { ComboBoxAt(c.index).SetDropDownCount(ArgRounded()); }
void ComboBoxWriteMaxLength(const SelectorCall& c) { ComboBoxAt(c.index).SetMaxLength(ArgRounded()); }
void ComboBoxWriteSorted(const SelectorCall& c) { ComboBoxAt(c.index).SetSorted(ArgNonzeroBoolean()); }
// The operand is consumed even when its value is refused, which keeps the code stream in step. A
// value outside the enumeration, such as csOwnerDrawVariable + 1, leaves the style as it was and
// is never cast.
void ComboBoxWriteStyle(const SelectorCall& c) {
  const int32_t s = ArgRounded();
  if (s >= csDropDown && s <= csOwnerDrawVariable) ComboBoxAt(c.index).SetStyle(static_cast<TComboBoxStyle>(s));
}
void ComboBoxWriteItemHeight(const SelectorCall& c) { ComboBoxAt(c.index).SetItemHeight(ArgRounded()); }
// As in ComboBoxWriteItem, the position must be read in its own statement before the text.
void ComboBoxWriteInsertItem(const SelectorCall& c) {
  const int32_t i = ArgRounded();
  ComboBoxAt(c.index).Insert(i, ArgText());
}
void ComboBoxWriteText(const SelectorCall& c) { ComboBoxAt(c.index).SetText(ArgText()); }

void ComboBoxReadItemIndex(const SelectorCall& c, Eval& e) { e.PushNum(ComboBoxAt(c.index).ItemIndex()); }
void ComboBoxReadItemCount(const SelectorCall& c, Eval& e) { e.PushNum(ComboBoxAt(c.index).Count()); }
void ComboBoxReadItem(const SelectorCall& c, Eval& e) { e.PushStr(ComboBoxAt(c.index).Item(ArgRounded())); }
void ComboBoxReadDropDownCount(const SelectorCall& c, Eval& e) { e.PushNum(ComboBoxAt(c.index).DropDownCount()); }
void ComboBoxReadMaxLength(const SelectorCall& c, Eval& e) { e.PushNum(ComboBoxAt(c.index).MaxLength()); }
// Any nonzero value turns sorting on and the value itself is not kept: after writing 5 this reads
// 1.
void ComboBoxReadSorted(const SelectorCall& c, Eval& e) { e.PushNum(ComboBoxAt(c.index).Sorted() ? 1 : 0); }
void ComboBoxReadStyle(const SelectorCall& c, Eval& e) { e.PushNum(ComboBoxAt(c.index).Style()); }
void ComboBoxReadItemHeight(const SelectorCall& c, Eval& e) { e.PushNum(ComboBoxAt(c.index).ItemHeight()); }
void ComboBoxReadText(const SelectorCall& c, Eval& e) { e.PushStr(ComboBoxAt(c.index).Text()); }

}  // namespace tailrun
