// File list boxes (type 56): toolkit file list boxes with their event
// slots; Tag = index. Change, click and double click are connected at
// creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "toolkit/file_list_box.h"

namespace tailrun {

namespace {

// Offers the toolkit's file list box to the program: creation with its events connected, and
// selectors that set or read a property by object index. Writers take their arguments from the
// program's code, and the readers for a single row take the row number from there too before
// pushing their value. File types are changed by lists of elements to add or remove, not by
// writing a whole set.
class TFileListBoxs : public ControlWrapper<TFileListBox> {};

TFileListBoxs& FlbAt(int32_t index) { return InstanceAt<TFileListBoxs>(kObjFileListBox, index); }

std::unique_ptr<ObjectInstance> CreateFileListBox(int32_t index) {
  auto b = std::make_unique<TFileListBoxs>();
  b->Tag = index;
  b->OnChange = DispatchChange;
  b->OnClick = DispatchClick;
  b->OnDblClick = DispatchDblClick;
  return b;
}

// Points into the list box itself, so the pointer is good only while that object exists, and the
// caller must not free it.
TFont* FontOfFileListBox(int32_t index) { return &FlbAt(index).Font; }

// Elements 0..7 of the file-type set, added or removed.
void FileTypeList(TFileListBox& b, bool add) {
  // The elements work on a copy and the list box is set once at the end, so it sees only the final
  // set. Adding 2 and 9 to a set of 1 gives 1 | 4 = 5, with 9 skipped.
  TFileTypes set = b.FileType();
  ReadItemList([&] {
    int32_t e = ArgRounded();
    // The return leaves only the lambda, so it skips this element and not the rest of the list.
    if (e < 0 || e > 7) return;
    const auto bit = static_cast<TFileTypes>(1u << e);
    set = add ? static_cast<TFileTypes>(set | bit) : static_cast<TFileTypes>(set & ~bit);
  });
  b.SetFileType(set);
}

// No written byte is kept for these Booleans, unlike those of the edits, so a read gives 1 or 0.
double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kFileListBoxHooks{.create = CreateFileListBox, .fontOf = FontOfFileListBox};

void FlbWriteAddFileTypes(const SelectorCall& c) { FileTypeList(FlbAt(c.index), true); }
void FlbWriteDelFileTypes(const SelectorCall& c) { FileTypeList(FlbAt(c.index), false); }
void FlbWriteExtendedSelect(const SelectorCall& c) { FlbAt(c.index).SetExtendedSelect(ArgNonzeroBoolean()); }
void FlbWriteMultiSelect(const SelectorCall& c) { FlbAt(c.index).SetMultiSelect(ArgNonzeroBoolean()); }
void FlbWriteItemHeight(const SelectorCall& c) { FlbAt(c.index).SetItemHeight(ArgRounded()); }
void FlbWriteItemIndex(const SelectorCall& c) { FlbAt(c.index).SetItemIndex(ArgRounded()); }
void FlbWriteFilePath(const SelectorCall& c) { FlbAt(c.index).ApplyFilePath(ArgText()); }
// Handled exactly like the file path; only the readers differ, one returning FileName and the
// other Directory.
void FlbWriteDirectory(const SelectorCall& c) { FlbAt(c.index).ApplyFilePath(ArgText()); }
void FlbWriteItem(const SelectorCall& c) {
  // Separate statements fix the order, index first and then text. As two arguments of SetItem they
  // could be evaluated either way round, and each could read the other's operand.
  const int32_t i = ArgRounded();
  std::string text = ArgText();
  FlbAt(c.index).SetItem(i, text);
}
void FlbWriteMask(const SelectorCall& c) { FlbAt(c.index).SetMask(ArgText()); }
// The first character of the text names the drive; an empty text changes nothing.
void FlbWriteDrive(const SelectorCall& c) {
  std::string s = ArgText();
  if (!s.empty()) FlbAt(c.index).SetDrive(s[0]);
}
void FlbWriteTopIndex(const SelectorCall& c) { FlbAt(c.index).SetTopIndex(ArgRounded()); }
void FlbWriteSelected(const SelectorCall& c) {
  const int32_t i = ArgRounded();
  const bool v = ArgNonzeroBoolean();
  FlbAt(c.index).SetSelected(i, v);
}
void FlbWriteShowGlyphs(const SelectorCall& c) { FlbAt(c.index).SetShowGlyphs(ArgNonzeroBoolean()); }

void FlbReadExtendedSelect(const SelectorCall& c, Eval& e) { e.PushNum(Flag(FlbAt(c.index).ExtendedSelect())); }
void FlbReadMultiSelect(const SelectorCall& c, Eval& e) { e.PushNum(Flag(FlbAt(c.index).MultiSelect())); }
void FlbReadItemHeight(const SelectorCall& c, Eval& e) { e.PushNum(FlbAt(c.index).ItemHeight()); }
void FlbReadItemIndex(const SelectorCall& c, Eval& e) { e.PushNum(FlbAt(c.index).ItemIndex()); }
void FlbReadFilePath(const SelectorCall& c, Eval& e) { e.PushStr(FlbAt(c.index).FileName()); }
void FlbReadItem(const SelectorCall& c, Eval& e) { e.PushStr(FlbAt(c.index).Item(ArgRounded())); }
void FlbReadMask(const SelectorCall& c, Eval& e) { e.PushStr(FlbAt(c.index).Mask()); }
void FlbReadDrive(const SelectorCall& c, Eval& e) { e.PushStr(std::string(1, FlbAt(c.index).Drive())); }
void FlbReadDirectory(const SelectorCall& c, Eval& e) { e.PushStr(FlbAt(c.index).Directory()); }
void FlbReadTopIndex(const SelectorCall& c, Eval& e) { e.PushNum(FlbAt(c.index).TopIndex()); }
void FlbReadItemCount(const SelectorCall& c, Eval& e) { e.PushNum(FlbAt(c.index).Count()); }
void FlbReadSelected(const SelectorCall& c, Eval& e) { e.PushNum(Flag(FlbAt(c.index).Selected(ArgRounded()))); }
void FlbReadShowGlyphs(const SelectorCall& c, Eval& e) { e.PushNum(Flag(FlbAt(c.index).ShowGlyphs())); }

}  // namespace tailrun
