// List boxes (type 39): TListBoxs adds five handler slots to the toolkit's
// list box, sends every message through the program's message hook, and
// creates its window with tab characters expanded. Click, double click,
// item drawing and item measuring are connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "runtime/numeric.h"
#include "toolkit/list_box.h"

namespace tailrun {

// The handler positions sit in a nested struct because their names are taken: OnClick and the
// other events are toolkit members that CreateListBox assigns, and WndProc is the method below.
// Writing box.slots.OnClick changes the program's handler, box.OnClick the toolkit's event.
class TListBoxs : public TListBox, public ObjectInstance {
 public:
  struct {
    int32_t WndProc = 0, OnClick = 0, OnDblClick = 0, OnDrawItem = 0, OnMeasureItem = 0;
  } slots;

 protected:
  // The hook sees each message before the toolkit does. Its outcome is not used here, so the list
  // box handles the message in any case and its result is what Windows gets.
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    MessageHook(slots.WndProc, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TListBox::WndProc(msg, wp, lp);
  }
  void CreateParams(TCreateParams& p) override {
    // The inherited call fills in the style first; the flag is then added to it, so the other
    // style bits stay. Windows honours tab stops only in a list box that was created with this
    // flag.
    TListBox::CreateParams(p);
    p.style |= LBS_USETABSTOPS;
  }
};

namespace {

TListBoxs& ListBoxAt(int32_t i) { return InstanceAt<TListBoxs>(kObjListBox, i); }

int32_t ListBoxLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* box = dynamic_cast<TListBoxs*>(sender);
  // The Tag is checked against the table size before ListBoxAt uses it, and the entry found has to
  // be this same object. Any failure returns 0 without touching index.
  if (!box || box->Tag < 0 || static_cast<size_t>(box->Tag) >= ObjectCount(kObjListBox) || &ListBoxAt(box->Tag) != box)
    return 0;
  index = box->Tag;
  switch (event) {
    case EventKind::Click: return box->slots.OnClick;
    case EventKind::DblClick: return box->slots.OnDblClick;
    case EventKind::DrawItem: return box->slots.OnDrawItem;
    case EventKind::MeasureItem: return box->slots.OnMeasureItem;
    default: return 0;
  }
}

// All four dispatchers are connected here for good. The write selectors 7, 8, 35 and 36 only store
// positions, and ListBoxLookup answers 0 for a slot that was never set.
std::unique_ptr<ObjectInstance> CreateListBox(int32_t index) {
  auto box = std::make_unique<TListBoxs>();
  box->Tag = index;
  box->OnClick = DispatchClick;
  box->OnDblClick = DispatchDblClick;
  box->OnDrawItem = DispatchDrawItem;
  box->OnMeasureItem = DispatchMeasureItem;
  RegisterHandlerLookup(kObjListBox, ListBoxLookup);
  return box;
}

TFont* ListBoxFont(int32_t i) { return &ListBoxAt(i).Font; }

}  // namespace

extern const ObjectFamilyHooks kListBoxHooks{.create = CreateListBox, .fontOf = ListBoxFont};

// Selectors with two operands read the first into a variable of its own. C++ does not fix the
// order in which function arguments are evaluated, so two reads inside one call could take the
// operands from the code stream in the wrong order.
void ListBoxWrite(const SelectorCall& c) {
  TListBoxs& box = ListBoxAt(c.index);
  TCanvas& canvas = box.Canvas();
  switch (c.selector) {
    case 0: box.SetLeft(ArgRounded()); break;
    case 1: box.SetHeight(ArgRounded()); break;
    case 2: box.SetParent(controls::ReadParentOperand()); break;
    case 3: box.SetTop(ArgRounded()); break;
    case 4: box.SetWidth(ArgRounded()); break;
    case 5: box.SetItemIndex(ArgRounded()); break;
    case 6:
      // When the operand yields no font, the current one stays.
      if (TFont* font = ReadFontOperand()) box.Font.Assign(*font);
      break;
    case 7: box.slots.OnClick = ReadHandlerPosition(); break;
    case 8: box.slots.OnDblClick = ReadHandlerPosition(); break;
    // Each expression has a byte in front of it, and 11 ends the list. A byte, "a", a byte, "b",
    // 11 adds two items in that order; 11 straight away adds none.
    case 10: ReadItemList([&] { box.Add(ArgText()); }); break;
    // The expression still has to be evaluated, or the code stream would stop in front of it.
    case 11: ArgNumber(); break;  // read-only: the value is discarded
    case 12: {
      const int32_t i = ArgRounded();
      box.SetItem(i, ArgText());
      break;
    }
    case 13: {
      // Indexes taken before any deletion: each deletion moves the later
      // items up by one.
      int32_t k = 0;
      ReadItemList([&] {
        // k counts the indexes read so far. With 1 and 3 listed, the first pass deletes 1 - 0 = 1
        // and the second 3 - 1 = 2, where the former item 3 now stands. The sum relies on indexes
        // in ascending order without repeats.
        const int32_t r = ArgRounded() - k++;
        if (r >= 0 && r < box.Count()) box.Delete(r);
      });
      break;
    }
    case 14: box.Clear(); break;
    case 15: box.SetColumns(ArgRounded()); break;
    case 16: box.SetSorted(ArgRounded() != 0); break;
    case 17: box.SetEnabled(ArgNonzeroBoolean()); break;
    case 18: box.SetVisible(ArgNonzeroBoolean()); break;
    case 19: {
      const int32_t i = ArgRounded();
      box.Insert(i, ArgText());
      break;
    }
    case 20: box.SetMultiSelect(ArgNonzeroBoolean()); break;
    case 21: box.SetTabOrder(ArgRounded()); break;
    case 22: box.SetExtendedSelect(ArgNonzeroBoolean()); break;
    case 23: box.SetTabWidth(ArgRounded()); break;
    case 24: {
      const int32_t i = ArgRounded();
      // The index was read above, so ArgNumber takes the second operand; any value other than 0
      // selects the item.
      box.SetSelected(i, ArgNumber() != 0);
      break;
    }
    case 25: box.SetItemHeight(ArgRounded()); break;
    case 26: box.SetBorderStyle(ArgRounded()); break;
    case 27: box.SetTopIndex(ArgRounded()); break;
    case 28: box.SetColor(static_cast<TColor>(ArgRounded())); break;
    case 29:
      box.ShowHint = ArgNonzeroBoolean();
      // Cleared so that the list box's own setting counts instead of its parent's.
      box.ParentShowHint = false;
      break;
    case 30: box.Hint = ArgText(); break;
    case 31: {
      const int32_t a = ArgRounded();
      // Numbers outside the enumeration are dropped before the cast; the style in selector 37 is
      // treated alike.
      if (a >= alNone && a <= alClient) box.SetAlign(static_cast<TAlign>(a));
      break;
    }
    case 32: box.PopupMenu = ReadPopupMenuOperand(); break;
    // Only the position is stored. WndProc passes it to MessageHook with every message, so the
    // change applies from the next one.
    case 34: box.slots.WndProc = ReadHandlerPosition(); break;
    case 35: box.slots.OnDrawItem = ReadHandlerPosition(); break;
    case 36: box.slots.OnMeasureItem = ReadHandlerPosition(); break;
    case 37: {
      const int32_t s = ArgRounded();
      if (s >= lbStandard && s <= lbOwnerDrawVariable) box.SetStyle(static_cast<TListBoxStyle>(s));
      break;
    }
    // The drawing selectors work directly on the list box's canvas. Unlike those of images, they
    // are not followed by a repaint; the program asks for one with selector 47.
    case 38: CanvasTextOut(canvas); break;
    case 39: CanvasLine(canvas); break;
    case 40: CanvasFloodFill(canvas); break;
    case 41: CanvasCircle(canvas); break;
    case 42: CanvasFrameRect(canvas); break;
    // 43 and 44 both set a pixel, but only 44 has a reading side in ListBoxRead.
    case 43: CanvasPset(canvas); break;
    case 44: CanvasPset(canvas); break;
    case 45: CanvasFillRect(canvas); break;
    case 46: CanvasDraw(canvas); break;
    case 47: box.Repaint(); break;
    case 48: CanvasSetCopyMode(canvas); break;
    case 49: CanvasCopyRect(canvas); break;
    case 50: box.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 51: CanvasStretchDraw(canvas); break;
    case 52: CanvasTextRect(canvas); break;
    case 55: box.LoadFromFile(ArgText()); break;
    case 56: box.SaveToFile(ArgText()); break;
    case 57: box.SetText(ArgText()); break;
    default: break;
  }
}

// Most reads take no operand, but 12 and 24 first evaluate an item index from the code stream.
// Selectors that can only be written push nothing.
void ListBoxRead(const SelectorCall& c, Eval& e) {
  TListBoxs& box = ListBoxAt(c.index);
  TCanvas& canvas = box.Canvas();
  switch (c.selector) {
    case 0: e.PushNum(box.Left()); break;
    case 1: e.PushNum(box.Height()); break;
    case 3: e.PushNum(box.Top()); break;
    case 4: e.PushNum(box.Width()); break;
    case 5: e.PushNum(box.ItemIndex()); break;
    case 11: e.PushNum(box.Count()); break;
    case 12: e.PushStr(box.Item(ArgRounded())); break;
    case 15: e.PushNum(box.Columns()); break;
    case 16: e.PushNum(box.Sorted() ? 1 : 0); break;
    case 17: e.PushNum(box.Enabled() ? 1 : 0); break;
    case 18: e.PushNum(box.Visible() ? 1 : 0); break;
    case 20: e.PushNum(box.MultiSelect() ? 1 : 0); break;
    // Narrowed to a signed 16-bit number, so a stored 65535 reads as -1.
    case 21: e.PushNum(static_cast<int16_t>(box.TabOrder())); break;
    case 22: e.PushNum(box.ExtendedSelect() ? 1 : 0); break;
    case 24: e.PushNum(box.Selected(ArgRounded()) ? 1 : 0); break;
    case 25: e.PushNum(box.ItemHeight()); break;
    case 26: e.PushNum(box.BorderStyle()); break;
    case 27: e.PushNum(box.TopIndex()); break;
    // Read as signed, so a colour with the top bit set comes out negative: 0x80000005 gives
    // -2147483643.
    case 28: e.PushNum(static_cast<int32_t>(box.Color())); break;
    case 29: e.PushNum(box.ShowHint ? 1 : 0); break;
    case 30: e.PushStr(box.Hint); break;
    case 31: e.PushNum(box.Align()); break;
    case 33: e.PushNum(controls::HandleNumber(box.Handle())); break;
    case 37: e.PushNum(box.Style()); break;
    case 44: CanvasReadPixel(canvas, e); break;
    case 48: CanvasReadCopyMode(canvas, e); break;
    case 50: e.PushNum(box.Cursor); break;
    case 53: CanvasReadTextHeight(canvas, e); break;
    case 54: CanvasReadTextWidth(canvas, e); break;
    case 57: e.PushStr(box.Text()); break;
    default: break;
  }
}

}  // namespace tailrun
