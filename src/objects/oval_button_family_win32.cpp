// Oval buttons (type 64): toolkit oval buttons with four handler
// positions; their events are connected at creation, so assigning a
// handler only stores its position.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/oval_button.h"

namespace tailrun {

namespace {

// One object is both the toolkit control and the entry in the object list, which lets OvalLookup
// get from an event's sender straight to the handler positions. A position of 0 means no handler.
class TOvalBtns : public TOvalButton, public ObjectInstance {
 public:
  int32_t OnClickPosition = 0, OnMouseDownPosition = 0, OnMouseUpPosition = 0, OnMouseMovePosition = 0;
};

TOvalBtns& OvalAt(int32_t index) { return InstanceAt<TOvalBtns>(kObjOvalButton, index); }

// Called with the sender of an event: gives the position of its handler and puts the button's
// number, kept in Tag, into index. For a sender of another class the result is 0 and index stays
// untouched.
int32_t OvalLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* b = dynamic_cast<TOvalBtns*>(sender);
  if (!b) return 0;
  index = b->Tag;
  switch (event) {
    case EventKind::Click: return b->OnClickPosition;
    case EventKind::MouseDown: return b->OnMouseDownPosition;
    case EventKind::MouseUp: return b->OnMouseUpPosition;
    case EventKind::MouseMove: return b->OnMouseMovePosition;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> CreateOvalButton(int32_t index) {
  auto b = std::make_unique<TOvalBtns>();
  // OvalLookup reports this number as the index, so it must be the button's place in the object
  // list.
  b->Tag = index;
  b->OnClick = DispatchClick;
  b->OnMouseDown = DispatchMouseDown;
  b->OnMouseMove = DispatchMouseMove;
  b->OnMouseUp = DispatchMouseUp;
  // Runs for each new button with the same function, so the lookup is in place as soon as one
  // button exists.
  RegisterHandlerLookup(kObjOvalButton, OvalLookup);
  return b;
}

TFont* FontOfOvalButton(int32_t index) { return &OvalAt(index).Font; }

}  // namespace

// A const object at namespace scope is private to its file by default; extern makes it visible to
// the code that links to it by name.
extern const ObjectFamilyHooks kOvalButtonHooks{.create = CreateOvalButton, .fontOf = FontOfOvalButton};

// Carries out an assignment or a command on one button. Each case reads its own operand, and does
// so before any range check, so a rejected value is still consumed. Selectors without a case do
// nothing.
void OvalWriteSelector(const SelectorCall& c) {
  TOvalBtns& b = OvalAt(c.index);
  switch (c.selector) {
    case 0: b.SetCaption(ArgText()); break;
    case 1: b.SetLeft(ArgRounded()); break;
    case 2: b.SetHeight(ArgRounded()); break;
    case 3: b.OnClickPosition = ReadHandlerPosition(); break;
    case 4: b.SetParent(ReadContainerOperand()); break;
    case 5: b.SetTop(ArgRounded()); break;
    case 6: b.SetWidth(ArgRounded()); break;
    case 7:
      // A null font operand leaves the button's font unchanged.
      if (TFont* f = ReadFontOperand()) b.Font.Assign(*f);
      break;
    case 8: b.SetColor(ArgRounded()); break;
    case 9: b.SetDown(ArgNonzeroBoolean()); break;
    case 10: b.SetFlat(ArgNonzeroBoolean()); break;
    case 11: b.OnMouseDownPosition = ReadHandlerPosition(); break;
    case 12:
      // The move command goes to the button, which has no window to move:
      // only the capture is released.
      ReleaseCapture();
      break;
    case 13: b.SetEnabled(ArgNonzeroBoolean()); break;
    case 14: b.SetVisible(ArgNonzeroBoolean()); break;
    // With ParentShowHint left on, the parent's setting could replace the value just written.
    case 15: b.ShowHint = ArgNonzeroBoolean(); b.ParentShowHint = false; break;
    case 16: b.Hint = ArgText(); break;
    // Spacing is a plain field of Face, so setting it draws nothing; Invalidate asks for the
    // repaint. The other Face cases do the same.
    case 17: b.Face.Spacing = ArgRounded(); b.Invalidate(); break;
    case 18: {
      int32_t v = ArgRounded();
      // A value outside the enumeration is dropped before the cast, and the old layout stays.
      if (v >= blGlyphLeft && v <= blGlyphBottom) b.Face.Layout = static_cast<TButtonLayout>(v);
      b.Invalidate();
      break;
    }
    case 19: {
      int32_t v = ArgRounded();
      // Only 1 to 4 are accepted: writing 5 keeps the former count, though the button is still
      // redrawn.
      if (v >= 1 && v <= 4) b.Face.NumGlyphs = v;
      b.Invalidate();
      break;
    }
    case 20: ReadGlyphOperand(b.Face.Glyph); b.Invalidate(); break;
    case 21: ReadGlyphResource(b.Face.Glyph); b.Invalidate(); break;
    case 22: b.SetGroupIndex(ArgRounded()); break;
    case 23: b.OnMouseMovePosition = ReadHandlerPosition(); break;
    case 24: b.OnMouseUpPosition = ReadHandlerPosition(); break;
    // The cursor number is cut to 16 bits, so 65535 becomes -1.
    case 25: b.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 26: b.SetColorHighlight(ArgRounded()); break;
    case 27: b.SetColorShadow(ArgRounded()); break;
    case 28: b.SetTransparent(ArgRoundedBoolean() != 0); break;
    case 29: b.SetTransparentColor(ArgRounded()); break;
    case 30: SkipSeparator(); b.Repaint(); break;
    case 32: {
      int32_t v = ArgRounded();
      // An alignment out of range is ignored, as with the layout.
      if (v >= alNone && v <= alClient) b.SetAlign(static_cast<TAlign>(v));
      break;
    }
    default: break;
  }
}

// Pushes one value for whichever selector is asked, with booleans as 1 or 0. Selectors that can
// only be written, such as the handler positions, reach the default and give 0, so the expression
// still finds a value.
void OvalReadSelector(const SelectorCall& c, Eval& e) {
  TOvalBtns& b = OvalAt(c.index);
  switch (c.selector) {
    case 0: e.PushStr(b.Caption()); break;
    case 1: e.PushNum(b.Left()); break;
    case 2: e.PushNum(b.Height()); break;
    case 5: e.PushNum(b.Top()); break;
    case 6: e.PushNum(b.Width()); break;
    case 8: e.PushNum(b.Color()); break;
    case 9: e.PushNum(b.Down() ? 1 : 0); break;
    case 10: e.PushNum(b.Flat() ? 1 : 0); break;
    case 13: e.PushNum(b.Enabled() ? 1 : 0); break;
    case 14: e.PushNum(b.Visible() ? 1 : 0); break;
    case 15: e.PushNum(b.ShowHint ? 1 : 0); break;
    case 16: e.PushStr(b.Hint); break;
    case 17: e.PushNum(b.Face.Spacing); break;
    case 18: e.PushNum(b.Face.Layout); break;
    case 19: e.PushNum(b.Face.NumGlyphs); break;
    // The picture itself goes through TransferGlyph, together with this button's type and index;
    // the 0 is only the number the expression receives.
    case 20: TransferGlyph(b.Face.Glyph, kObjOvalButton, c.index); e.PushNum(0); break;
    case 22: e.PushNum(b.GroupIndex()); break;
    case 25: e.PushNum(b.Cursor); break;
    case 26: e.PushNum(b.ColorHighlight()); break;
    case 27: e.PushNum(b.ColorShadow()); break;
    case 28: e.PushNum(b.Transparent() ? 1 : 0); break;
    case 29: e.PushNum(b.TransparentColor()); break;
    case 32: e.PushNum(b.Align()); break;
    default: e.PushNum(0); break;
  }
}

}  // namespace tailrun
