// Header controls (type 80): toolkit header controls with eight handler
// slots; Tag = index. The events are connected when a handler is assigned.
#include <memory>

#include "events/dispatchers.h"
#include "exec/print_format.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/control_parent.h"
#include "objects/font_family.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "runtime/code_stream.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/header_control.h"

namespace tailrun {

namespace {

// Toolkit control and list entry in one object. The lower-case bytes stand beside toolkit
// properties of similar name: h.enabled is the byte written, h.Enabled() the state of the control.
class THeaders : public THeaderControl, public ObjectInstance {
 public:
  int32_t OnDrawSectionPosition = 0, OnResizePosition = 0, OnSectionClickPosition = 0,
          OnSectionResizePosition = 0, OnSectionTrackPosition = 0, OnMouseDownPosition = 0,
          OnMouseUpPosition = 0, OnMouseMovePosition = 0;
  // The rounded-Boolean bytes last written (a read gives them back).
  uint8_t enabled = 1, visible = 1, showHint = 0, hotTrack = 0;
};

THeaders& HeaderAt(int32_t index) { return InstanceAt<THeaders>(kObjHeader, index); }

// Maps a sender and an event kind to a handler position. A component that is not one of these
// headers gives 0 without touching the index; an event with no slot gives 0 after the index is
// set.
int32_t HeaderLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* h = dynamic_cast<THeaders*>(sender);
  if (!h) return 0;
  index = h->Tag;
  switch (event) {
    case EventKind::DrawSection: return h->OnDrawSectionPosition;
    case EventKind::Resize: return h->OnResizePosition;
    case EventKind::SectionClick: return h->OnSectionClickPosition;
    case EventKind::SectionResize: return h->OnSectionResizePosition;
    case EventKind::SectionTrack: return h->OnSectionTrackPosition;
    case EventKind::MouseDown: return h->OnMouseDownPosition;
    case EventKind::MouseUp: return h->OnMouseUpPosition;
    case EventKind::MouseMove: return h->OnMouseMovePosition;
    default: return 0;
  }
}

// No events are connected at this point. The lookup is registered now, so it is in place before
// the writer connects the first one.
std::unique_ptr<ObjectInstance> CreateHeader(int32_t index) {
  auto h = std::make_unique<THeaders>();
  h->Tag = index;
  RegisterHandlerLookup(kObjHeader, HeaderLookup);
  return h;
}

// Leads to the header's own font, which the font selectors then change in place.
TFont* FontOfHeader(int32_t index) { return &HeaderAt(index).Font; }

// A property that is false reads 0. If it is true, the written byte is given back, such as 255
// after -1 was written, or 1 when that byte is 0.
double ByteRead(bool value, uint8_t written) { return value ? (written ? written : 1) : 0; }

// Sets one attribute of a section; an index that names no section sets nothing.
void WriteSection(THeaders& h, int32_t index, uint8_t sub, double n, const std::string& s, bool text) {
  const THeaderSection* current = h.Section(index);
  if (!current) return;
  // The attribute is changed in a copy and passed to UpdateSection as a whole, so the attributes
  // not named by the sub-selector keep their values.
  THeaderSection v = *current;
  switch (sub) {
    // A number is accepted as section text and formatted first.
    case 0: v.text = text ? s : FormatNumberAsText(n); break;
    case 3: v.width = Round32(n); break;
    case 4: v.alignment = Round32(n); break;
    // The low byte decides, so 256 turns clicking off and -1 turns it on.
    case 5: v.allowClick = (Round32(n) & 0xFF) != 0; break;
    case 6: v.maxWidth = Round32(n); break;
    case 7: v.minWidth = Round32(n); break;
    // Exactly 1 selects owner drawing; any other number falls back to text.
    case 8: v.style = Round32(n) == 1 ? hsOwnerDraw : hsText; break;
    // Returning here also skips UpdateSection, so the control is not refreshed for nothing.
    default: return;  // sub-selectors 1 and 2 set nothing
  }
  h.UpdateSection(index, v);
}

}  // namespace

extern const ObjectFamilyHooks kHeaderHooks{.create = CreateHeader, .fontOf = FontOfHeader};

// Applies one selector to the header. Positions and sizes are truncated while the other numbers
// are rounded: 10.7 gives a left edge of 10, but a cursor of 11.
void HeaderWriteSelector(const SelectorCall& c) {
  THeaders& h = HeaderAt(c.index);
  TCanvas& canvas = h.Canvas();
  switch (c.selector) {
    case 0: h.SetLeft(ArgTruncated()); break;
    case 1: h.SetHeight(ArgTruncated()); break;
    case 2: h.SetTop(ArgTruncated()); break;
    case 3: h.SetWidth(ArgTruncated()); break;
    case 4: SetControlClientHeight(h, ArgTruncated()); break;
    case 5: SetControlClientWidth(h, ArgTruncated()); break;
    case 6: h.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    // The byte is kept before it is reduced to true or false, because ByteRead needs the number as
    // written.
    case 7: h.enabled = ArgRoundedBoolean(); h.SetEnabled(h.enabled != 0); break;
    case 8: h.visible = ArgRoundedBoolean(); h.SetVisible(h.visible != 0); break;
    case 9: h.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 10: h.Hint = ArgText(); break;
    case 11: h.showHint = ArgRoundedBoolean(); h.ShowHint = h.showHint != 0, h.ParentShowHint = false; break;
    case 12: ReadParentOf(h); break;
    case 13: h.hotTrack = ArgRoundedBoolean(); h.SetHotTrack(h.hotTrack != 0); break;
    case 14:
      if (TFont* f = ReadFontOperand()) h.Font.Assign(*f);
      break;
    case 16: {
      // The operands stand in the stream as index expression, sub-selector byte and value
      // expression, and have to be read in this order.
      const int32_t index = ArgRounded();
      const uint8_t sub = rt.code.U8();
      double n = 0;
      std::string s;
      // Evaluated outside the try block, so an error in the operand itself still reaches the
      // program; only a failure in the section write is swallowed.
      const bool text = ExpressionEvaluator(n, s) == 1;
      try {
        WriteSection(h, index, sub, n, s, text);
      } catch (const RuntimeError&) {
        // a section write that fails changes nothing
      }
      break;
    }
    // The position is stored before the event is connected, so an event arriving at once finds its
    // handler.
    case 17: h.OnDrawSectionPosition = ReadHandlerPosition(); h.OnDrawSection = DispatchDrawSection; break;
    case 18: h.OnResizePosition = ReadHandlerPosition(); h.OnResize = DispatchResize; break;
    case 19: h.OnSectionClickPosition = ReadHandlerPosition(); h.OnSectionClick = DispatchSectionClick; break;
    case 20: h.OnSectionResizePosition = ReadHandlerPosition(); h.OnSectionResize = DispatchSectionResize; break;
    case 21: h.OnSectionTrackPosition = ReadHandlerPosition(); h.OnSectionTrack = DispatchSectionTrack; break;
    case 22: h.OnMouseDownPosition = ReadHandlerPosition(); h.OnMouseDown = DispatchMouseDown; break;
    case 23: h.OnMouseMovePosition = ReadHandlerPosition(); h.OnMouseMove = DispatchMouseMove; break;
    case 24: h.OnMouseUpPosition = ReadHandlerPosition(); h.OnMouseUp = DispatchMouseUp; break;
    case 25: h.PopupMenu = ReadPopupMenuOperand(); break;
    // The callback reads one text operand per list item and appends it as a section, which keeps
    // the order of the list.
    case 26: ReadItemList([&] { h.AddSection(ArgText()); }); break;
    case 27: SkipSeparator(); h.Clear(); break;
    case 28: CanvasTextOut(canvas); break;
    case 29: CanvasLine(canvas); break;
    case 30: CanvasFloodFill(canvas); break;
    case 31: CanvasCircle(canvas); break;
    case 32: CanvasFrameRect(canvas); break;
    case 33: CanvasFillRect(canvas); break;
    // Selectors 34 and 35 do the same when written; 35 can be read as well.
    case 34: CanvasPset(canvas); break;
    case 35: CanvasPset(canvas); break;
    case 36: CanvasDraw(canvas); break;
    case 37: CanvasSetCopyMode(canvas); break;
    case 38: CanvasCopyRect(canvas); break;
    case 39: CanvasStretchDraw(canvas); break;
    case 40: CanvasTextRect(canvas); break;
    case 41: SkipSeparator(); h.Repaint(); break;
    // The text measures can only be read, but a write still carries an operand that has to be
    // consumed.
    case 42:
    case 43: {
      double n;
      std::string s;
      ExpressionEvaluator(n, s);  // read-only: evaluated and discarded
      break;
    }
    default: break;
  }
}

// Pushes one value for a readable selector and nothing for the others. The section and canvas
// cases take operands of their own from the stream first.
void HeaderReadSelector(const SelectorCall& c, Eval& e) {
  THeaders& h = HeaderAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(h.Left()); break;
    case 1: e.PushNum(h.Height()); break;
    case 2: e.PushNum(h.Top()); break;
    case 3: e.PushNum(h.Width()); break;
    // Goes through the same pair of control helpers as the writer, so client sizes are read and
    // written on one footing.
    case 4: e.PushNum(ControlClientHeight(h)); break;
    case 5: e.PushNum(ControlClientWidth(h)); break;
    case 6: e.PushNum(h.Align()); break;
    case 7: e.PushNum(ByteRead(h.Enabled(), h.enabled)); break;
    case 8: e.PushNum(ByteRead(h.Visible(), h.visible)); break;
    case 9: e.PushNum(h.Cursor); break;
    case 10: e.PushStr(h.Hint); break;
    case 11: e.PushNum(ByteRead(h.ShowsHints(), h.showHint)); break;
    case 13: e.PushNum(ByteRead(h.HotTrack(), h.hotTrack)); break;
    case 15: e.PushNum(h.SectionCount()); break;
    case 16: {
      const int32_t index = ArgRounded();
      const uint8_t sub = rt.code.U8();
      double n;
      std::string s;
      // A section read carries the same three operands as a section write, so the value must be
      // stepped over although it plays no part.
      ExpressionEvaluator(n, s);  // evaluated and not used
      const THeaderSection* section = h.Section(index);
      // The text sub-selector is settled before the check for a missing section, so that it pushes
      // a string in either case; an absent section gives an empty one.
      if (sub == 0) {
        e.PushStr(section ? section->text : std::string());
        break;
      }
      // For the numeric sub-selectors -1 reports that the index names no section.
      if (!section) {
        e.PushNum(-1);
        break;
      }
      switch (sub) {
        case 3: e.PushNum(section->width); break;
        case 4: e.PushNum(section->alignment); break;
        // Section flags have no written byte, so a true one reads 1 whatever number was assigned.
        case 5: e.PushNum(section->allowClick ? 1 : 0); break;
        case 6: e.PushNum(section->maxWidth); break;
        case 7: e.PushNum(section->minWidth); break;
        case 8: e.PushNum(section->style); break;
        // An unknown sub-selector of an existing section still pushes a number, so the expression
        // being evaluated gets its operand.
        default: e.PushNum(0); break;
      }
      break;
    }
    // The pixel read takes its operands and pushes its result within the canvas helper, which is
    // why the evaluator is passed along.
    case 35: CanvasReadPixel(h.Canvas(), e); break;
    case 42: CanvasReadTextHeight(h.Canvas(), e); break;
    case 43: CanvasReadTextWidth(h.Canvas(), e); break;
    default: break;
  }
}

}  // namespace tailrun
