// File list boxes (type 56): toolkit file list boxes whose change, click
// and double-click events are connected at creation; assigning a handler
// stores its position.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "toolkit/file_list_box.h"

namespace tailrun {

namespace {

// Joins the toolkit list box and the registry's instance. The three positions are 0 until a
// handler is assigned; the events are connected from creation on, and FlbLookup picks the position
// belonging to the event.
class TFileListBoxs : public TFileListBox, public ObjectInstance {
 public:
  int32_t OnChangePosition = 0, OnClickPosition = 0, OnDblClickPosition = 0;
};

TFileListBoxs& FlbAt(int32_t index) { return InstanceAt<TFileListBoxs>(kObjFileListBox, index); }

// A sender of another class returns 0 and leaves index alone. For a file list box index is set
// first, even when the event has no position and the result is 0.
int32_t FlbLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* b = dynamic_cast<TFileListBoxs*>(sender);
  if (!b) return 0;
  index = b->Tag;
  switch (event) {
    case EventKind::Change: return b->OnChangePosition;
    case EventKind::Click: return b->OnClickPosition;
    case EventKind::DblClick: return b->OnDblClickPosition;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> CreateFileListBox(int32_t index) {
  auto b = std::make_unique<TFileListBoxs>();
  // FlbLookup reports this number as the object's index, so it must match the place in the list.
  b->Tag = index;
  b->OnChange = DispatchChange;
  b->OnClick = DispatchClick;
  b->OnDblClick = DispatchDblClick;
  RegisterHandlerLookup(kObjFileListBox, FlbLookup);
  return b;
}

TFont* FontOfFileListBox(int32_t index) { return &FlbAt(index).Font; }

// Elements 0..7 of the file-type set, added or removed.
void FileTypeList(TFileListBox& b, bool add) {
  // The changes gather in a local copy and are written back once after the list, so the control
  // gets one new set and not one for each element.
  TFileTypes set = b.FileType();
  ReadItemList([&] {
    int32_t e = ArgRounded();
    // Leaves only the callback: the number has been read, the element is ignored and the rest of
    // the list still counts.
    if (e < 0 || e > 7) return;
    const auto bit = static_cast<TFileTypes>(1u << e);
    // Starting from 5 (elements 0 and 2), adding element 1 gives 5 | 2 = 7, and removing element 2
    // gives 5 & ~4 = 1. Adding a present element or removing an absent one changes nothing.
    set = add ? static_cast<TFileTypes>(set | bit) : static_cast<TFileTypes>(set & ~bit);
  });
  b.SetFileType(set);
}

}  // namespace

extern const ObjectFamilyHooks kFileListBoxHooks{.create = CreateFileListBox, .fontOf = FontOfFileListBox};

// Each case reads its operands in the order they are stored, also where the value is then ignored.
void FlbWriteSelector(const SelectorCall& c) {
  TFileListBoxs& b = FlbAt(c.index);
  switch (c.selector) {
    case 0: {
      int32_t v = ArgRounded();
      if (v >= alNone && v <= alClient) b.SetAlign(static_cast<TAlign>(v));
      break;
    }
    case 1: b.SetLeft(ArgRounded()); break;
    case 2: b.SetHeight(ArgRounded()); break;
    case 3: b.SetTop(ArgRounded()); break;
    case 4: b.SetWidth(ArgRounded()); break;
    // Null for an object that cannot hold controls, and passed on as such.
    case 5: b.SetParent(ReadContainerOperand()); break;
    case 6: b.Cursor = static_cast<int16_t>(ArgRounded()); break;
    // Adds to the present set and does not replace it; selector 33 is the counterpart that
    // removes.
    case 7: FileTypeList(b, true); break;
    case 8: b.SetExtendedSelect(ArgNonzeroBoolean()); break;
    case 9: b.SetMultiSelect(ArgNonzeroBoolean()); break;
    case 10: b.SetEnabled(ArgNonzeroBoolean()); break;
    case 11: b.SetVisible(ArgNonzeroBoolean()); break;
    // Without clearing ParentShowHint the control would go on taking the setting of its parent.
    case 12: b.ShowHint = ArgNonzeroBoolean(); b.ParentShowHint = false; break;
    case 13: b.Hint = ArgText(); break;
    case 14: b.SetColor(ArgRounded()); break;
    case 15: b.SetItemHeight(ArgRounded()); break;
    case 16: b.SetItemIndex(ArgRounded()); break;
    case 17:
      if (TFont* f = ReadFontOperand()) b.Font.Assign(*f);
      break;
    // Selectors 18 and 22 write through the same call and differ only when read: 18 gives the file
    // name, 22 the directory.
    case 18: b.ApplyFilePath(ArgText()); break;
    case 19: {
      // Index and text are read in separate statements to fix their order, which C++ leaves open
      // between the arguments of one call.
      int32_t i = ArgRounded();
      std::string text = ArgText();
      b.SetItem(i, text);
      break;
    }
    case 20: b.SetMask(ArgText()); break;
    case 21: {
      std::string s = ArgText();
      // Only the first character is used. The empty string has none and leaves the drive
      // unchanged.
      if (!s.empty()) b.SetDrive(s[0]);
      break;
    }
    case 22: b.ApplyFilePath(ArgText()); break;
    case 23: b.SetTopIndex(ArgRounded()); break;
    case 24: b.SetTabOrder(ArgRounded()); break;
    case 26: {
      int32_t i = ArgRounded();
      // Read after the index and before the call, for the same fixed order.
      bool v = ArgNonzeroBoolean();
      b.SetSelected(i, v);
      break;
    }
    case 27: b.OnChangePosition = ReadHandlerPosition(); break;
    case 28: b.OnClickPosition = ReadHandlerPosition(); break;
    case 29: b.OnDblClickPosition = ReadHandlerPosition(); break;
    // The position is read so that the code after it is reached correctly, but it is not stored.
    case 30: ReadHandlerPosition(); break;
    case 31: b.PopupMenu = ReadPopupMenuOperand(); break;
    case 32: b.SetShowGlyphs(ArgNonzeroBoolean()); break;
    case 33: FileTypeList(b, false); break;
    default: break;
  }
}

// Selectors 19 and 26 evaluate an item index of their own before they push.
void FlbReadSelector(const SelectorCall& c, Eval& e) {
  TFileListBoxs& b = FlbAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(b.Align()); break;
    case 1: e.PushNum(b.Left()); break;
    case 2: e.PushNum(b.Height()); break;
    case 3: e.PushNum(b.Top()); break;
    case 4: e.PushNum(b.Width()); break;
    case 6: e.PushNum(b.Cursor); break;
    case 8: e.PushNum(b.ExtendedSelect() ? 1 : 0); break;
    case 9: e.PushNum(b.MultiSelect() ? 1 : 0); break;
    case 10: e.PushNum(b.Enabled() ? 1 : 0); break;
    case 11: e.PushNum(b.Visible() ? 1 : 0); break;
    case 12: e.PushNum(b.ShowHint ? 1 : 0); break;
    case 13: e.PushStr(b.Hint); break;
    case 14: e.PushNum(b.Color()); break;
    case 15: e.PushNum(b.ItemHeight()); break;
    case 16: e.PushNum(b.ItemIndex()); break;
    case 18: e.PushStr(b.FileName()); break;
    case 19: e.PushStr(b.Item(ArgRounded())); break;
    case 20: e.PushStr(b.Mask()); break;
    // A drive is a single character, returned as a string of length one.
    case 21: e.PushStr(std::string(1, b.Drive())); break;
    case 22: e.PushStr(b.Directory()); break;
    case 23: e.PushNum(b.TopIndex()); break;
    case 24: e.PushNum(b.TabOrder()); break;
    case 25: e.PushNum(b.Count()); break;
    case 26: e.PushNum(b.Selected(ArgRounded()) ? 1 : 0); break;
    case 32: e.PushNum(b.ShowGlyphs() ? 1 : 0); break;
    // Selectors that can only be written, such as the parent or the handlers, also end here and
    // read as 0.
    default: e.PushNum(0); break;
  }
}

}  // namespace tailrun
