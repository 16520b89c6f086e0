// Combo boxes (type 42): TComboBoxs adds three handler slots to the
// toolkit's combo box; change, item drawing and item measuring are
// connected at creation.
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
#include "toolkit/combo_box.h"

namespace tailrun {

// One object is both the toolkit control and the registry's instance. The toolkit events are
// connected once, to the shared dispatchers, so assigning a handler only stores a number in slots,
// and ComboBoxLookup later turns a sender and an event back into that number.
class TComboBoxs : public TComboBox, public ObjectInstance {
 public:
  // Positions as ReadHandlerPosition returns them. 0 stands for no handler; it is also what
  // ComboBoxLookup returns for a sender it does not accept.
  struct {
    int32_t OnChange = 0, OnDrawItem = 0, OnMeasureItem = 0;
  } slots;
};

namespace {

TComboBoxs& ComboBoxAt(int32_t i) { return InstanceAt<TComboBoxs>(kObjComboBox, i); }

// Gives the slot for an event and sets index to the combo box's place in its list. A rejected
// sender leaves index untouched; an event without a slot returns 0 with index already set.
int32_t ComboBoxLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* box = dynamic_cast<TComboBoxs*>(sender);
  // The order of the tests matters: ComboBoxAt is reached only with a Tag inside the list. With
  // three combo boxes a Tag of 3 stops at the count. The address comparison then rejects a control
  // whose Tag names another object's place.
  if (!box || box->Tag < 0 || static_cast<size_t>(box->Tag) >= ObjectCount(kObjComboBox) ||
      &ComboBoxAt(box->Tag) != box)
    return 0;
  index = box->Tag;
  switch (event) {
    case EventKind::Change: return box->slots.OnChange;
    case EventKind::DrawItem: return box->slots.OnDrawItem;
    case EventKind::MeasureItem: return box->slots.OnMeasureItem;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> CreateComboBox(int32_t index) {
  auto box = std::make_unique<TComboBoxs>();
  // ComboBoxLookup finds the object again through Tag, so it must equal the list index.
  box->Tag = index;
  box->OnChange = DispatchChange;
  box->OnDrawItem = DispatchDrawItem;
  box->OnMeasureItem = DispatchMeasureItem;
  RegisterHandlerLookup(kObjComboBox, ComboBoxLookup);
  return box;
}

// Hands out the control's own font, not a copy, so a change made through the hook reaches this
// combo box.
TFont* ComboBoxFont(int32_t i) { return &ComboBoxAt(i).Font; }

}  // namespace

// A const at namespace scope is local to its source file by default; extern makes the table
// visible to others.
extern const ObjectFamilyHooks kComboBoxHooks{.create = CreateComboBox, .fontOf = ComboBoxFont};

// Each case reads exactly the operands its selector carries, also when the value is then rejected.
// An unknown selector reads nothing.
void ComboBoxWrite(const SelectorCall& c) {
  TComboBoxs& box = ComboBoxAt(c.index);
  TCanvas& canvas = box.Canvas();
  switch (c.selector) {
    case 0: box.SetLeft(ArgRounded()); break;
    case 1: box.SetHeight(ArgRounded()); break;
    // An object that cannot hold controls raises an error inside the call, so SetParent does not
    // get null from here.
    case 2: box.SetParent(controls::ReadParentOperand()); break;
    case 3: box.SetTop(ArgRounded()); break;
    case 4: box.SetWidth(ArgRounded()); break;
    case 5: box.SetItemIndex(ArgRounded()); break;
    case 6:
      // An operand naming an object of another type gives null and the font stays as it was.
      if (TFont* font = ReadFontOperand()) box.Font.Assign(*font);
      break;
    case 7: box.slots.OnChange = ReadHandlerPosition(); break;
    case 8: ReadItemList([&] { box.Add(ArgText()); }); break;
    case 10: {
      // The index is read into a local first because C++ does not fix the order in which call
      // arguments are evaluated; the text could otherwise be read before it.
      const int32_t i = ArgRounded();
      box.SetItem(i, ArgText());
      break;
    }
    case 11: {
      int32_t k = 0;
      ReadItemList([&] {
        // The indexes refer to the list as it was before the first deletion, so each is lowered by
        // the number of items already read. Indexes 2, 4, 5 become 2, 3, 3. This fits indexes
        // given in ascending order.
        const int32_t r = ArgRounded() - k++;
        if (r >= 0 && r < box.Count()) box.Delete(r);
      });
      break;
    }
    case 12: box.Clear(); break;
    case 13: box.SetDropDownCount(ArgRounded()); break;
    case 14: box.SetEnabled(ArgNonzeroBoolean()); break;
    case 15: box.SetVisible(ArgNonzeroBoolean()); break;
    case 16: box.PopupMenu = ReadPopupMenuOperand(); break;
    case 17: {
      const int32_t a = ArgRounded();
      // The range is tested before the cast, so a number outside the enumeration leaves the
      // alignment alone.
      if (a >= alNone && a <= alClient) box.SetAlign(static_cast<TAlign>(a));
      break;
    }
    case 18: box.SetColor(static_cast<TColor>(ArgRounded())); break;
    case 19: box.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 20: box.SetMaxLength(ArgRounded()); break;
    case 21: box.SetSorted(ArgNonzeroBoolean()); break;
    case 22: {
      const int32_t s = ArgRounded();
      if (s >= csDropDown && s <= csOwnerDrawVariable) box.SetStyle(static_cast<TComboBoxStyle>(s));
      break;
    }
    case 23:
      box.ShowHint = ArgNonzeroBoolean();
      // Stops the control from following its parent's setting, which would replace the value just
      // written.
      box.ParentShowHint = false;
      break;
    case 24: box.Hint = ArgText(); break;
    case 25: box.SetTabOrder(ArgRounded()); break;
    case 27: ReadHandlerPosition(); break;  // consumed, nothing stored
    case 28: box.slots.OnDrawItem = ReadHandlerPosition(); break;
    case 29: box.slots.OnMeasureItem = ReadHandlerPosition(); break;
    case 31: CanvasTextOut(canvas); break;
    case 32: CanvasLine(canvas); break;
    case 33: CanvasFloodFill(canvas); break;
    case 34: CanvasCircle(canvas); break;
    case 35: CanvasFrameRect(canvas); break;
    case 36: CanvasPset(canvas); break;
    case 37: CanvasPset(canvas); break;
    case 38: CanvasFillRect(canvas); break;
    case 39: CanvasDraw(canvas); break;
    case 40:
      // Repaint carries no value, only a separator. It is passed before painting starts, since
      // painting can lead to the item drawing handler.
      SkipSeparator();
      box.Repaint();
      break;
    case 41: CanvasSetCopyMode(canvas); break;
    case 42: CanvasCopyRect(canvas); break;
    case 43: box.SetItemHeight(ArgRounded()); break;
    case 44: {
      const int32_t i = ArgRounded();
      box.Insert(i, ArgText());
      break;
    }
    case 45: box.SetText(ArgText()); break;
    case 46: CanvasStretchDraw(canvas); break;
    case 47: CanvasTextRect(canvas); break;
    default: break;
  }
}

// Pushes one result for a selector that can be read; some, such as Item, first evaluate an index
// of their own. A selector without a case pushes nothing.
void ComboBoxRead(const SelectorCall& c, Eval& e) {
  TComboBoxs& box = ComboBoxAt(c.index);
  TCanvas& canvas = box.Canvas();
  switch (c.selector) {
    case 0: e.PushNum(box.Left()); break;
    case 1: e.PushNum(box.Height()); break;
    case 3: e.PushNum(box.Top()); break;
    case 4: e.PushNum(box.Width()); break;
    case 5: e.PushNum(box.ItemIndex()); break;
    case 9: e.PushNum(box.Count()); break;
    case 10: e.PushStr(box.Item(ArgRounded())); break;
    case 13: e.PushNum(box.DropDownCount()); break;
    case 14: e.PushNum(box.Enabled() ? 1 : 0); break;
    case 15: e.PushNum(box.Visible() ? 1 : 0); break;
    case 17: e.PushNum(box.Align()); break;
    case 18: e.PushNum(static_cast<int32_t>(box.Color())); break;
    case 19: e.PushNum(box.Cursor); break;
    case 20: e.PushNum(box.MaxLength()); break;
    case 21: e.PushNum(box.Sorted() ? 1 : 0); break;
    case 22:
    case 30: e.PushNum(box.Style()); break;
    case 23: e.PushNum(box.ShowHint ? 1 : 0); break;
    case 24: e.PushStr(box.Hint); break;
    // Narrowing to 16 signed bits makes 65535 read as -1.
    case 25: e.PushNum(static_cast<int16_t>(box.TabOrder())); break;
    case 26: e.PushNum(controls::HandleNumber(box.Handle())); break;
    case 37: CanvasReadPixel(canvas, e); break;
    case 41: CanvasReadCopyMode(canvas, e); break;
    case 43: e.PushNum(box.ItemHeight()); break;
    case 45: e.PushStr(box.Text()); break;
    case 48: CanvasReadTextHeight(canvas, e); break;
    case 49: CanvasReadTextWidth(canvas, e); break;
    default: break;
  }
}

}  // namespace tailrun
