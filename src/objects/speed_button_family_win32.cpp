// Speed buttons (type 51): toolkit speed buttons with four handler
// positions; each event is connected when its handler is assigned.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_ops.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/speed_button.h"

namespace tailrun {

namespace {

// Creates speed buttons as toolkit controls and maps the program's selectors to their properties.
// Creation puts the object index in Tag and registers SpeedLookup, which turns an event's sender
// back into that index and the position of its handler. Assigning a handler stores the position in
// the button and connects the toolkit event to a dispatcher; position 0 means there is no handler.
// The write and read functions use the same selector number for a property, so the two switches
// must be changed together.
class TCoolBtns : public TSpeedButton, public ObjectInstance {
 public:
  int32_t OnClickPosition = 0, OnMouseDownPosition = 0, OnMouseUpPosition = 0, OnMouseMovePosition = 0;
};

TCoolBtns& SpeedAt(int32_t index) { return InstanceAt<TCoolBtns>(kObjSpeedButton, index); }

int32_t SpeedLookup(TComponent* sender, EventKind event, int32_t& index) {
  // A sender of another class gives a null pointer here; the answer is then 0 and index is left as
  // it was.
  auto* b = dynamic_cast<TCoolBtns*>(sender);
  if (!b) return 0;
  // Set before the event is examined, so the caller gets the index even when the result is 0.
  index = b->Tag;
  switch (event) {
    case EventKind::Click: return b->OnClickPosition;
    case EventKind::MouseDown: return b->OnMouseDownPosition;
    case EventKind::MouseUp: return b->OnMouseUpPosition;
    case EventKind::MouseMove: return b->OnMouseMovePosition;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> CreateSpeedButton(int32_t index) {
  auto b = std::make_unique<TCoolBtns>();
  // SpeedLookup reports this value as the object index, so Tag must not be used for anything else.
  b->Tag = index;
  RegisterHandlerLookup(kObjSpeedButton, SpeedLookup);
  return b;
}

// Points into the button itself, so the pointer is good only as long as the button exists.
TFont* FontOfSpeedButton(int32_t index) { return &SpeedAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kSpeedButtonHooks{.create = CreateSpeedButton, .fontOf = FontOfSpeedButton};

void SpeedWriteSelector(const SelectorCall& c) {
  TCoolBtns& b = SpeedAt(c.index);
  switch (c.selector) {
    case 0: b.SetCaption(ArgText()); break;
    case 1: b.SetLeft(ArgRounded()); break;
    case 2: b.SetHeight(ArgRounded()); break;
    // The position is stored before the event is connected, so the first click already finds its
    // handler. The three mouse events follow the same order.
    case 3: b.OnClickPosition = ReadHandlerPosition(); b.OnClick = DispatchClick; break;
    case 4: b.SetParent(ReadContainerOperand()); break;
    case 5: b.SetTop(ArgRounded()); break;
    case 6: b.SetWidth(ArgRounded()); break;
    case 7:
      // A null font leaves the button's font as it is.
      if (TFont* f = ReadFontOperand()) b.Font.Assign(*f);
      break;
    case 8: b.SetAllowAllUp(ArgNonzeroBoolean()); break;
    case 9: b.SetDown(ArgRoundedBoolean() != 0); break;
    case 10: b.SetFlat(ArgRoundedBoolean() != 0); break;
    case 11: b.OnMouseDownPosition = ReadHandlerPosition(); b.OnMouseDown = DispatchMouseDown; break;
    case 12:
      // The move command goes to the button, which has no window to move:
      // only the capture is released.
      ReleaseCapture();
      break;
    case 13: b.SetEnabled(ArgNonzeroBoolean()); break;
    case 14: b.SetVisible(ArgNonzeroBoolean()); break;
    // With ParentShowHint left on, the parent's setting could override the value just written.
    case 15: b.ShowHint = ArgNonzeroBoolean(); b.ParentShowHint = false; break;
    case 16: b.Hint = ArgText(); break;
    // Spacing is a plain field that does not repaint by itself, so the button is invalidated here;
    // the layout and glyph cases do this too.
    case 17: b.Face.Spacing = ArgRounded(); b.Invalidate(); break;
    case 18: {
      int32_t v = ArgRounded();
      // Checked before the cast so that Layout holds only values from blGlyphLeft to
      // blGlyphBottom. Another number keeps the old layout, though the repaint is still requested.
      if (v >= blGlyphLeft && v <= blGlyphBottom) b.Face.Layout = static_cast<TButtonLayout>(v);
      b.Invalidate();
      break;
    }
    case 19: {
      int32_t v = ArgRounded();
      // A count outside 1 to 4 is ignored: after 3, writing 5 leaves 3.
      if (v >= 1 && v <= 4) b.Face.NumGlyphs = v;
      b.Invalidate();
      break;
    }
    case 20: ReadGlyphOperand(b.Face.Glyph); b.Invalidate(); break;
    case 21: ReadGlyphResource(b.Face.Glyph); b.Invalidate(); break;
    case 22: b.SetGroupIndex(ArgRounded()); break;
    case 23: b.OnMouseMovePosition = ReadHandlerPosition(); b.OnMouseMove = DispatchMouseMove; break;
    case 24: b.OnMouseUpPosition = ReadHandlerPosition(); b.OnMouseUp = DispatchMouseUp; break;
    // Narrowed to 16 signed bits, so 65535 becomes cursor -1.
    case 25: b.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 27: {
      int32_t v = ArgRounded();
      // Values outside alNone to alClient leave the alignment alone.
      if (v >= alNone && v <= alClient) b.SetAlign(static_cast<TAlign>(v));
      break;
    }
    default: break;
  }
}

void SpeedReadSelector(const SelectorCall& c, Eval& e) {
  TCoolBtns& b = SpeedAt(c.index);
  switch (c.selector) {
    case 0: e.PushStr(b.Caption()); break;
    case 1: e.PushNum(b.Left()); break;
    case 2: e.PushNum(b.Height()); break;
    case 5: e.PushNum(b.Top()); break;
    case 6: e.PushNum(b.Width()); break;
    case 8: e.PushNum(b.AllowAllUp() ? 1 : 0); break;
    case 9: e.PushNum(b.Down() ? 1 : 0); break;
    case 10: e.PushNum(b.Flat() ? 1 : 0); break;
    case 13: e.PushNum(b.Enabled() ? 1 : 0); break;
    case 14: e.PushNum(b.Visible() ? 1 : 0); break;
    case 15: e.PushNum(b.ShowHint ? 1 : 0); break;
    case 16: e.PushStr(b.Hint); break;
    case 17: e.PushNum(b.Face.Spacing); break;
    case 18: e.PushNum(b.Face.Layout); break;
    case 19: e.PushNum(b.Face.NumGlyphs); break;
    // The glyph itself travels through TransferGlyph, labelled with this button's type and index;
    // the 0 merely gives the expression a value.
    case 20: TransferGlyph(b.Face.Glyph, kObjSpeedButton, c.index); e.PushNum(0); break;
    case 22: e.PushNum(b.GroupIndex()); break;
    case 25: e.PushNum(b.Cursor); break;
    case 26: CanvasReadHandle(b.Canvas(), e); break;
    case 27: e.PushNum(b.Align()); break;
    // Selectors that can only be written, such as the handlers and the parent, read as 0, so the
    // expression still finds a value.
    default: e.PushNum(0); break;
  }
}

}  // namespace tailrun
