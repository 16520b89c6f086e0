// Rich edits (type 48): TRichEdit with seven handler slots, every event
// connected at creation; documents travel through files and the stream
// objects.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "objects/streams.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/rich_edits.h"

namespace tailrun {

namespace {

// Because it is both the toolkit control and the ObjectInstance kept for its index, RichEditLookup
// can get from an event's sender to the handler slots with one dynamic_cast.
class TRichEdits : public TRichEdit, public ObjectInstance {
 public:
  // Filled by write selectors 33 to 38 and 47. The starting 0 is also what RichEditLookup answers
  // for a sender or event it does not cover, so an unassigned slot looks the same as no match.
  int32_t OnMouseDownSlot = 0, OnChangeSlot = 0, OnKeyPressSlot = 0, OnKeyDownSlot = 0, OnKeyUpSlot = 0,
          OnMouseUpSlot = 0, OnMouseMoveSlot = 0;
  // Keeps the low byte of the number written through selector 49, so that reading gives the number
  // back and not just 1. Writing 5 reads back 5; writing 256 stores 0 and turns WantTabs off.
  uint8_t wantTabsByte = 0;
};

TRichEdits& RichEditAt(int32_t index) { return InstanceAt<TRichEdits>(kObjRichEdit, index); }

// Turns a toolkit event into the slot to run. The index is written only once the sender has been
// proved to be an entry of this family; otherwise it is left untouched and the answer is 0.
int32_t RichEditLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* r = dynamic_cast<TRichEdits*>(sender);
  // The tests run left to right: the Tag must lie inside the table before RichEditAt may use it,
  // and the address comparison then refuses a control whose Tag names some other entry.
  if (!r || r->Tag < 0 || static_cast<size_t>(r->Tag) >= ObjectCount(kObjRichEdit) || &RichEditAt(r->Tag) != r)
    return 0;
  index = r->Tag;
  switch (event) {
    case EventKind::MouseDown: return r->OnMouseDownSlot;
    case EventKind::Change: return r->OnChangeSlot;
    case EventKind::KeyPress: return r->OnKeyPressSlot;
    case EventKind::KeyDown: return r->OnKeyDownSlot;
    case EventKind::KeyUp: return r->OnKeyUpSlot;
    case EventKind::MouseUp: return r->OnMouseUpSlot;
    case EventKind::MouseMove: return r->OnMouseMoveSlot;
    default: return 0;
  }
}

// Every event is connected while the slots are still 0, so the write selectors only have to store
// a position. The Tag must hold the table index, since RichEditLookup finds its way back through
// it.
std::unique_ptr<ObjectInstance> CreateRichEdit(int32_t index) {
  auto r = std::make_unique<TRichEdits>();
  r->Tag = index;
  r->OnChange = DispatchChange;
  r->OnMouseMove = DispatchMouseMove;
  r->OnMouseDown = DispatchMouseDown;
  r->OnMouseUp = DispatchMouseUp;
  r->OnKeyPress = DispatchKeyPress;
  r->OnKeyDown = DispatchKeyDown;
  r->OnKeyUp = DispatchKeyUp;
  RegisterHandlerLookup(kObjRichEdit, RichEditLookup);
  return r;
}

// Hands out the address of the control's own Font, so it must not be kept beyond the life of the
// control.
TFont* FontOfRichEdit(int32_t index) { return &RichEditAt(index).Font; }

// The short stream operand: type, a byte, the 2-byte index, a byte. Null
// for a type other than the two stream types.
TStream* StreamOperand() {
  // All five bytes are read before the type is judged. Returning earlier would leave the rest of
  // the operand in the code stream, to be read as something else.
  uint8_t type = rt.code.U8();
  rt.code.U8();
  int16_t index = rt.code.I16();
  rt.code.U8();
  if (type != kObjFileStream && type != kObjMemoryStream) return nullptr;
  return &StreamAt(type, index);
}

// The element is a bit number, not a mask: 2 becomes 1 << 2 = 4, which is added or cleared while
// the other styles of the selection stay. Above 7 the mask would not fit its byte (1 << 8 narrows
// to 0), so such elements are ignored.
void StyleElement(TRichEdit& r, uint8_t element, bool on) {
  if (element > 7) return;
  TFontStyles s = r.SelAttributes.Style();
  uint8_t bit = static_cast<uint8_t>(1u << element);
  r.SelAttributes.SetStyle(on ? (s | bit) : (s & ~bit));
}

}  // namespace

// A const object at namespace scope is private to its source file by default; extern lets other
// files link to it.
extern const ObjectFamilyHooks kRichEditHooks{.create = CreateRichEdit, .fontOf = FontOfRichEdit};

// Each Arg or Read call takes the next operand, so the order of the calls is the order of the
// operands, and a case reads them even when it then refuses the value. Selectors 25, 45, 46 and 51
// are answered by RichEditReadSelector only.
void RichEditWriteSelector(const SelectorCall& c) {
  TRichEdits& r = RichEditAt(c.index);
  switch (c.selector) {
    case 0: r.SetLeft(ArgRounded()); break;
    case 1: r.SetHeight(ArgRounded()); break;
    case 2: r.SetParent(ReadContainerOperand()); break;
    case 3: r.SetTop(ArgRounded()); break;
    case 4: r.SetWidth(ArgRounded()); break;
    case 5:
      if (TFont* font = ReadFontOperand()) r.Font.Assign(*font);
      break;
    case 6: r.SetModified(ArgNonzeroBoolean()); break;
    case 7: r.SetReadOnly(ArgNonzeroBoolean()); break;
    case 8: {
      int32_t v = ArgRounded();
      // A number outside the enumeration is dropped after it has been read, and the control keeps
      // its former scroll bars. Alignment, border style and pitch below follow the same rule.
      if (v >= ssNone && v <= ssBoth) r.SetScrollBars(static_cast<TScrollStyle>(v));
      break;
    }
    case 9: r.PlainText = ArgNonzeroBoolean(); break;
    case 10: r.SetWordWrap(ArgNonzeroBoolean()); break;
    case 11: r.SetText(ArgText()); break;
    case 12: r.SetSelLength(ArgRounded()); break;
    case 13: r.SetSelStart(ArgRounded()); break;
    case 14: r.SetSelText(ArgText()); break;
    case 15: SkipSeparator(); r.Clear(); break;
    case 16: SkipSeparator(); r.CutToClipboard(); break;
    case 17: SkipSeparator(); r.CopyToClipboard(); break;
    case 18: SkipSeparator(); r.PasteFromClipboard(); break;
    case 19: SkipSeparator(); r.SelectAll(); break;
    case 20: {
      SkipSeparator();
      // The text stands between two separators, and both are consumed before the line is added.
      std::string s = ArgText();
      SkipSeparator();
      r.AddLine(s);
      break;
    }
    case 21: {
      SkipSeparator();
      std::string path = ArgText();
      SkipSeparator();
      r.LoadFromFile(path);
      break;
    }
    case 22:
      // With a refused stream type the operand is consumed all the same and the document stays as
      // it is.
      if (TStream* s = StreamOperand()) r.LoadFromStream(*s);
      break;
    case 23: {
      SkipSeparator();
      std::string path = ArgText();
      SkipSeparator();
      r.SaveToFile(path);
      break;
    }
    case 24:
      if (TStream* s = StreamOperand()) r.SaveToStream(*s);
      break;
    case 26: {
      // Two separate statements fix the reading order. C++ leaves the order of function arguments
      // open, so reading both inside the SetLine call could take the text before the line number.
      int32_t i = ArgTruncated();
      std::string s = ArgText();
      r.SetLine(i, s);
      break;
    }
    case 27: r.SetEnabled(ArgNonzeroBoolean()); break;
    case 28: r.SetVisible(ArgNonzeroBoolean()); break;
    case 29: r.PopupMenu = ReadPopupMenuOperand(); break;
    case 30: r.SetColor(ArgRounded()); break;
    // ParentShowHint is cleared so that the value given here holds instead of the parent's.
    case 31: r.ShowHint = ArgNonzeroBoolean(); r.ParentShowHint = false; break;
    case 32: r.Hint = ArgText(); break;
    case 33: r.OnChangeSlot = ReadHandlerPosition(); break;
    case 34: r.OnKeyDownSlot = ReadHandlerPosition(); break;
    case 35: r.OnKeyPressSlot = ReadHandlerPosition(); break;
    case 36: r.OnMouseDownSlot = ReadHandlerPosition(); break;
    case 37: r.OnMouseUpSlot = ReadHandlerPosition(); break;
    case 38: r.OnMouseMoveSlot = ReadHandlerPosition(); break;
    case 39: {
      int32_t v = ArgRounded();
      if (v >= alNone && v <= alClient) r.SetAlign(static_cast<TAlign>(v));
      break;
    }
    case 40: {
      int32_t v = ArgRounded();
      if (v >= taLeftJustify && v <= taCenter) r.SetAlignment(static_cast<TAlignment>(v));
      break;
    }
    case 41: {
      int32_t v = ArgRounded();
      if (v == 0 || v == 1) r.SetBorderStyle(v);
      break;
    }
    case 42: r.SetHideScrollBars(ArgNonzeroBoolean()); break;
    case 43: r.SetHideSelection(ArgNonzeroBoolean()); break;
    case 44: {
      // Copies the font one attribute at a time onto the selection, whereas selector 5 assigns the
      // Font of the whole control.
      TFont* font = ReadFontOperand();
      if (!font) break;
      TTextAttributes& a = r.SelAttributes;
      a.SetCharset(font->Charset());
      a.SetName(font->Name());
      a.SetColor(font->Color());
      a.SetSize(font->Size());
      a.SetPitch(font->Pitch());
      a.SetStyle(font->Style());
      break;
    }
    case 47: r.OnKeyUpSlot = ReadHandlerPosition(); break;
    // The callback runs per list item and must read exactly that item's operand; the items become
    // lines in list order.
    case 48: ReadItemList([&] { r.AddLine(ArgText()); }); break;
    case 49: r.wantTabsByte = static_cast<uint8_t>(ArgRounded()); r.WantTabs = r.wantTabsByte != 0; break;
    case 50: r.SetTabOrder(ArgRounded()); break;
    case 220: r.SelAttributes.SetColor(ArgTruncated()); break;
    case 221: r.SelAttributes.SetName(ArgText()); break;
    case 222: r.SelAttributes.SetSize(ArgTruncated()); break;
    // Items are style bit numbers and add up: the items 0 and 2 switch on mask 1 + 4 = 5 and leave
    // the other bits alone. The range is tested before the cast, because 256 would narrow to 0 and
    // pass as the first style.
    case 223: ReadItemList([&] { int32_t v = ArgRounded(); if (v >= 0 && v <= 7) StyleElement(r, static_cast<uint8_t>(v), true); }); break;
    case 224: ReadItemList([&] { int32_t v = ArgRounded(); if (v >= 0 && v <= 7) StyleElement(r, static_cast<uint8_t>(v), false); }); break;
    case 225: r.SelAttributes.SetCharset(static_cast<uint8_t>(ArgTruncated())); break;
    case 226: {
      int32_t v = ArgTruncated();
      if (v >= fpDefault && v <= fpFixed) r.SelAttributes.SetPitch(static_cast<TFontPitch>(v));
      break;
    }
    case 227: StyleElement(r, fsBold, ArgNonzeroBoolean()); break;
    case 228: StyleElement(r, fsItalic, ArgNonzeroBoolean()); break;
    case 229: StyleElement(r, fsUnderline, ArgNonzeroBoolean()); break;
    case 230: StyleElement(r, fsStrikeOut, ArgNonzeroBoolean()); break;
    default: break;
  }
}

// Pushes one value for each selector it knows. Selectors that only write, such as the handler
// slots, reach the default and push nothing.
void RichEditReadSelector(const SelectorCall& c, Eval& e) {
  TRichEdits& r = RichEditAt(c.index);
  // Moves the wanted bit to the bottom and masks off the rest: for a style value of 6, bit 2 gives
  // 6 >> 2 = 1, so 1, and bit 0 gives 0.
  auto style = [&](TFontStyle s) { return (r.SelAttributes.Style() >> s) & 1; };
  switch (c.selector) {
    case 0: e.PushNum(r.Left()); break;
    case 1: e.PushNum(r.Height()); break;
    case 3: e.PushNum(r.Top()); break;
    case 4: e.PushNum(r.Width()); break;
    case 6: e.PushNum(r.Modified() ? 1 : 0); break;
    case 7: e.PushNum(r.ReadOnly() ? 1 : 0); break;
    case 8: e.PushNum(r.ScrollBars()); break;
    case 9: e.PushNum(r.PlainText ? 1 : 0); break;
    case 10: e.PushNum(r.WordWrap() ? 1 : 0); break;
    case 11: e.PushStr(r.Text()); break;
    case 12: e.PushNum(r.SelLength()); break;
    case 13: e.PushNum(r.SelStart()); break;
    case 14: e.PushStr(r.SelText()); break;
    case 25: e.PushNum(r.LineCount()); break;
    case 26: e.PushStr(r.Line(ArgRounded())); break;
    case 27: e.PushNum(r.Enabled() ? 1 : 0); break;
    case 28: e.PushNum(r.Visible() ? 1 : 0); break;
    case 30: e.PushNum(r.Color()); break;
    case 31: e.PushNum(r.ShowHint ? 1 : 0); break;
    case 32: e.PushStr(r.Hint); break;
    case 39: e.PushNum(r.Align()); break;
    case 40: e.PushNum(r.Alignment()); break;
    case 41: e.PushNum(r.BorderStyle()); break;
    case 42: e.PushNum(r.HideScrollBars() ? 1 : 0); break;
    case 43: e.PushNum(r.HideSelection() ? 1 : 0); break;
    case 45: e.PushNum(r.CaretLine()); break;
    case 46: e.PushNum(r.CaretColumn()); break;
    case 49: e.PushNum(r.wantTabsByte); break;
    // Narrowed to a signed 16-bit number, so a tab order of 65535 would read as -1.
    case 50: e.PushNum(static_cast<int16_t>(r.TabOrder())); break;
    case 51: e.PushNum(HandleNumber(r.Handle())); break;
    case 220: e.PushNum(r.SelAttributes.Color()); break;
    case 221: e.PushStr(r.SelAttributes.Name()); break;
    case 222: e.PushNum(r.SelAttributes.Size()); break;
    case 225: e.PushNum(r.SelAttributes.Charset()); break;
    case 226: e.PushNum(r.SelAttributes.Pitch()); break;
    case 227: e.PushNum(style(fsBold)); break;
    case 228: e.PushNum(style(fsItalic)); break;
    case 229: e.PushNum(style(fsUnderline)); break;
    case 230: e.PushNum(style(fsStrikeOut)); break;
    default: break;
  }
}

}  // namespace tailrun
