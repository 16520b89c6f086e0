// Rich edits (type 48): TRichEdit with its event slots, every event
// connected at creation; documents travel through files and the stream
// objects.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "objects/streams.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/rich_edits.h"

namespace tailrun {

namespace {

class TRichEdits : public ControlWrapper<TRichEdit> {
 public:
  uint8_t wantTabsByte = 0;  // WantTabs as written
};

TRichEdits& RichEditAt(int32_t index) { return InstanceAt<TRichEdits>(kObjRichEdit, index); }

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
  return r;
}

// Hands out the address of the control's own Font, so it must not be kept beyond the life of the
// control.
TFont* FontOfRichEdit(int32_t index) { return &RichEditAt(index).Font; }

// A text between two skipped bytes (the file methods and AddLine).
std::string EnclosedText() {
  SkipSeparator();
  std::string s = ArgText();
  SkipSeparator();
  return s;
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

// A list of style elements (0..7) added to or removed from the selection.
void StyleList(const SelectorCall& c, bool on) {
  TRichEdits& r = RichEditAt(c.index);
  ReadItemList([&] {
    int32_t v = ArgRounded();
    if (v >= 0 && v <= 7) StyleElement(r, static_cast<uint8_t>(v), on);
  });
}

void WriteStyle(const SelectorCall& c, TFontStyle s) { StyleElement(RichEditAt(c.index), s, ArgNonzeroBoolean()); }
void ReadStyle(const SelectorCall& c, Eval& e, TFontStyle s) {
  e.PushNum((RichEditAt(c.index).SelAttributes.Style() >> s) & 1);
}

}  // namespace

// A const object at namespace scope is private to its source file by default; extern lets other
// files link to it.
extern const ObjectFamilyHooks kRichEditHooks{.create = CreateRichEdit, .fontOf = FontOfRichEdit};

void RichEditWriteModified(const SelectorCall& c) { RichEditAt(c.index).SetModified(ArgNonzeroBoolean()); }
void RichEditWriteReadOnly(const SelectorCall& c) { RichEditAt(c.index).SetReadOnly(ArgNonzeroBoolean()); }
void RichEditWriteScrollBars(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= ssNone && v <= ssBoth) RichEditAt(c.index).SetScrollBars(static_cast<TScrollStyle>(v));
}
void RichEditWritePlainText(const SelectorCall& c) { RichEditAt(c.index).PlainText = ArgNonzeroBoolean(); }
void RichEditWriteWordWrap(const SelectorCall& c) { RichEditAt(c.index).SetWordWrap(ArgNonzeroBoolean()); }
void RichEditWriteText(const SelectorCall& c) { RichEditAt(c.index).SetText(ArgText()); }
void RichEditWriteSelLength(const SelectorCall& c) { RichEditAt(c.index).SetSelLength(ArgRounded()); }
void RichEditWriteSelStart(const SelectorCall& c) { RichEditAt(c.index).SetSelStart(ArgRounded()); }
void RichEditWriteSelText(const SelectorCall& c) { RichEditAt(c.index).SetSelText(ArgText()); }

void RichEditWriteClear(const SelectorCall& c) {
  SkipSeparator();
  RichEditAt(c.index).Clear();
}
void RichEditWriteCutToClipboard(const SelectorCall& c) {
  SkipSeparator();
  RichEditAt(c.index).CutToClipboard();
}
void RichEditWriteCopyToClipboard(const SelectorCall& c) {
  SkipSeparator();
  RichEditAt(c.index).CopyToClipboard();
}
void RichEditWritePasteFromClipboard(const SelectorCall& c) {
  SkipSeparator();
  RichEditAt(c.index).PasteFromClipboard();
}
void RichEditWriteSelectAll(const SelectorCall& c) {
  SkipSeparator();
  RichEditAt(c.index).SelectAll();
}

void RichEditWriteAddLine(const SelectorCall& c) { RichEditAt(c.index).AddLine(EnclosedText()); }
void RichEditWriteLoadFromFile(const SelectorCall& c) { RichEditAt(c.index).LoadFromFile(EnclosedText()); }
void RichEditWriteSaveToFile(const SelectorCall& c) { RichEditAt(c.index).SaveToFile(EnclosedText()); }
void RichEditWriteLoadFromStream(const SelectorCall& c) {
  if (TStream* s = ReadStreamOperand()) RichEditAt(c.index).LoadFromStream(*s);
}
void RichEditWriteSaveToStream(const SelectorCall& c) {
  if (TStream* s = ReadStreamOperand()) RichEditAt(c.index).SaveToStream(*s);
}

void RichEditWriteLines(const SelectorCall& c) {
  const int32_t i = ArgTruncated();
  const std::string s = ArgText();
  RichEditAt(c.index).SetLine(i, s);
}

void RichEditWriteAlignment(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= taLeftJustify && v <= taCenter) RichEditAt(c.index).SetAlignment(static_cast<TAlignment>(v));
}
void RichEditWriteBorderStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v == 0 || v == 1) RichEditAt(c.index).SetBorderStyle(v);
}
void RichEditWriteHideScrollBars(const SelectorCall& c) { RichEditAt(c.index).SetHideScrollBars(ArgNonzeroBoolean()); }
void RichEditWriteHideSelection(const SelectorCall& c) { RichEditAt(c.index).SetHideSelection(ArgNonzeroBoolean()); }

// The selection takes the font's character set, name, colour, size, pitch
// and style, in that order.
void RichEditWriteSelFont(const SelectorCall& c) {
  TFont* font = ReadFontOperand();
  if (!font) return;
  TTextAttributes& a = RichEditAt(c.index).SelAttributes;
  a.SetCharset(font->Charset());
  a.SetName(font->Name());
  a.SetColor(font->Color());
  a.SetSize(font->Size());
  a.SetPitch(font->Pitch());
  a.SetStyle(font->Style());
}

void RichEditWriteAddLines(const SelectorCall& c) {
  TRichEdits& r = RichEditAt(c.index);
  ReadItemList([&] { r.AddLine(ArgText()); });
}

void RichEditWriteWantTabs(const SelectorCall& c) {
  TRichEdits& r = RichEditAt(c.index);
  r.wantTabsByte = static_cast<uint8_t>(ArgRounded());
  r.WantTabs = r.wantTabsByte != 0;
}

void RichEditWriteSelColor(const SelectorCall& c) { RichEditAt(c.index).SelAttributes.SetColor(ArgTruncated()); }
void RichEditWriteSelName(const SelectorCall& c) { RichEditAt(c.index).SelAttributes.SetName(ArgText()); }
void RichEditWriteSelSize(const SelectorCall& c) { RichEditAt(c.index).SelAttributes.SetSize(ArgTruncated()); }
void RichEditWriteSelAddStyles(const SelectorCall& c) { StyleList(c, true); }
void RichEditWriteSelDelStyles(const SelectorCall& c) { StyleList(c, false); }
void RichEditWriteSelCharSet(const SelectorCall& c) {
  RichEditAt(c.index).SelAttributes.SetCharset(static_cast<uint8_t>(ArgTruncated()));
}
void RichEditWriteSelPitch(const SelectorCall& c) {
  const int32_t v = ArgTruncated();
  if (v >= fpDefault && v <= fpFixed) RichEditAt(c.index).SelAttributes.SetPitch(static_cast<TFontPitch>(v));
}
void RichEditWriteSelBold(const SelectorCall& c) { WriteStyle(c, fsBold); }
void RichEditWriteSelItalic(const SelectorCall& c) { WriteStyle(c, fsItalic); }
void RichEditWriteSelUnderline(const SelectorCall& c) { WriteStyle(c, fsUnderline); }
void RichEditWriteSelStrikeOut(const SelectorCall& c) { WriteStyle(c, fsStrikeOut); }

void RichEditReadModified(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).Modified() ? 1 : 0); }
void RichEditReadReadOnly(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).ReadOnly() ? 1 : 0); }
void RichEditReadScrollBars(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).ScrollBars()); }
void RichEditReadPlainText(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).PlainText ? 1 : 0); }
void RichEditReadWordWrap(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).WordWrap() ? 1 : 0); }
void RichEditReadText(const SelectorCall& c, Eval& e) { e.PushStr(RichEditAt(c.index).Text()); }
void RichEditReadSelLength(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).SelLength()); }
void RichEditReadSelStart(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).SelStart()); }
void RichEditReadSelText(const SelectorCall& c, Eval& e) { e.PushStr(RichEditAt(c.index).SelText()); }
void RichEditReadLineCount(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).LineCount()); }
void RichEditReadLines(const SelectorCall& c, Eval& e) { e.PushStr(RichEditAt(c.index).Line(ArgRounded())); }
void RichEditReadAlignment(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).Alignment()); }
void RichEditReadBorderStyle(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).BorderStyle()); }
void RichEditReadHideScrollBars(const SelectorCall& c, Eval& e) {
  e.PushNum(RichEditAt(c.index).HideScrollBars() ? 1 : 0);
}
void RichEditReadHideSelection(const SelectorCall& c, Eval& e) {
  e.PushNum(RichEditAt(c.index).HideSelection() ? 1 : 0);
}
void RichEditReadCaretLine(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).CaretLine()); }
void RichEditReadCaretColumn(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).CaretColumn()); }
void RichEditReadWantTabs(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).wantTabsByte); }
void RichEditReadSelColor(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).SelAttributes.Color()); }
void RichEditReadSelName(const SelectorCall& c, Eval& e) { e.PushStr(RichEditAt(c.index).SelAttributes.Name()); }
void RichEditReadSelSize(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).SelAttributes.Size()); }
void RichEditReadSelCharSet(const SelectorCall& c, Eval& e) {
  e.PushNum(RichEditAt(c.index).SelAttributes.Charset());
}
void RichEditReadSelPitch(const SelectorCall& c, Eval& e) { e.PushNum(RichEditAt(c.index).SelAttributes.Pitch()); }
void RichEditReadSelBold(const SelectorCall& c, Eval& e) { ReadStyle(c, e, fsBold); }
void RichEditReadSelItalic(const SelectorCall& c, Eval& e) { ReadStyle(c, e, fsItalic); }
void RichEditReadSelUnderline(const SelectorCall& c, Eval& e) { ReadStyle(c, e, fsUnderline); }
void RichEditReadSelStrikeOut(const SelectorCall& c, Eval& e) { ReadStyle(c, e, fsStrikeOut); }

}  // namespace tailrun
