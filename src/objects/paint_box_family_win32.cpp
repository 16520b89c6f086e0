// Paint boxes (type 50): toolkit paint boxes with six handler slots. The
// mouse-move event is connected at creation; the others when their handler
// is written.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "runtime/state.h"
#include "toolkit/paint_boxes.h"

namespace tailrun {

namespace {

// The control carries its own handler positions, so an event's sender is enough to find them. All
// start at 0, which stands for no handler.
class TPaintBoxs : public TPaintBox, public ObjectInstance {
 public:
  int32_t OnClickPosition = 0, OnDblClickPosition = 0, OnMouseDownPosition = 0, OnPaintPosition = 0,
          OnMouseUpPosition = 0, OnMouseMovePosition = 0;
};

TPaintBoxs& PaintBoxAt(int32_t index) { return InstanceAt<TPaintBoxs>(kObjPaintBox, index); }

// Answers for the six events that have a position here; index receives the paint box's number from
// Tag. Another sender or event gives 0.
int32_t PaintBoxLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* p = dynamic_cast<TPaintBoxs*>(sender);
  if (!p) return 0;
  index = p->Tag;
  switch (event) {
    case EventKind::Click: return p->OnClickPosition;
    case EventKind::DblClick: return p->OnDblClickPosition;
    case EventKind::MouseDown: return p->OnMouseDownPosition;
    case EventKind::Paint: return p->OnPaintPosition;
    case EventKind::MouseUp: return p->OnMouseUpPosition;
    case EventKind::MouseMove: return p->OnMouseMovePosition;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> CreatePaintBox(int32_t index) {
  auto p = std::make_unique<TPaintBoxs>();
  // Connected here because selector 20 stores only the position. Until then PaintBoxLookup answers
  // 0 for mouse moves.
  p->OnMouseMove = DispatchMouseMove;
  // A clear brush leaves the inside of drawn shapes unfilled until the brush is changed.
  p->Canvas().Brush.Style = bsClear;
  p->Tag = index;
  RegisterHandlerLookup(kObjPaintBox, PaintBoxLookup);
  // The canvas is looked up by index at each request, so no canvas pointer is kept that could
  // outlive its paint box.
  RegisterCanvasSource(kObjPaintBox, [](int32_t i) -> TCanvas* { return &PaintBoxAt(i).Canvas(); });
  return p;
}

TFont* FontOfPaintBox(int32_t index) { return &PaintBoxAt(index).Font; }

}  // namespace

// Without extern this const object would be local to the file and could not be linked to from
// elsewhere.
extern const ObjectFamilyHooks kPaintBoxHooks{.create = CreatePaintBox, .fontOf = FontOfPaintBox};

// Handles both the properties of the control and the drawing commands; the latter pass the box's
// canvas to the shared canvas operations, which take no other argument here except for the
// rotation. Each case must consume its own operands.
void PaintBoxWriteSelector(const SelectorCall& c) {
  TPaintBoxs& p = PaintBoxAt(c.index);
  TCanvas& canvas = p.Canvas();
  switch (c.selector) {
    case 0: p.SetLeft(ArgRounded()); break;
    case 1: p.SetHeight(ArgRounded()); break;
    case 2: p.SetTop(ArgRounded()); break;
    case 3: p.SetWidth(ArgRounded()); break;
    case 4:
      // The font goes to the control and to its canvas. With only the first, text drawn or
      // measured on the canvas would go on using the old font. A null operand changes neither.
      if (TFont* f = ReadFontOperand()) {
        p.Font.Assign(*f);
        canvas.Font.Assign(*f);
      }
      break;
    // The comma fixes the order: the position is stored first, then the event is connected, so the
    // dispatcher cannot find the old position. The other handler cases with a comma work the same
    // way.
    case 5: p.OnPaintPosition = ReadHandlerPosition(), p.OnPaint = DispatchPaint; break;
    case 6: p.OnClickPosition = ReadHandlerPosition(), p.OnClick = DispatchClick; break;
    case 7: p.OnDblClickPosition = ReadHandlerPosition(), p.OnDblClick = DispatchDblClick; break;
    case 8: CanvasTextOut(canvas); break;
    case 9: CanvasLine(canvas); break;
    case 10: p.SetParent(ReadContainerOperand()); break;
    case 11: CanvasFloodFill(canvas); break;
    case 12: CanvasCircle(canvas); break;
    case 13: CanvasFrameRect(canvas); break;
    case 14: p.SetEnabled(ArgNonzeroBoolean()); break;
    case 15: p.SetVisible(ArgNonzeroBoolean()); break;
    case 16: p.SetColor(ArgRounded()); break;
    case 17: p.Hint = ArgText(); break;
    // Turning ParentShowHint off keeps the parent's setting from replacing this one.
    case 18: p.ShowHint = ArgNonzeroBoolean(), p.ParentShowHint = false; break;
    case 19: p.OnMouseDownPosition = ReadHandlerPosition(), p.OnMouseDown = DispatchMouseDown; break;
    // No event to connect: CreatePaintBox has already done it.
    case 20: p.OnMouseMovePosition = ReadHandlerPosition(); break;
    case 21: p.OnMouseUpPosition = ReadHandlerPosition(), p.OnMouseUp = DispatchMouseUp; break;
    case 22: p.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 25: CanvasFillRect(canvas); break;
    case 26: p.PopupMenu = ReadPopupMenuOperand(); break;
    // Both numbers set a pixel; on the read side only 28 gives one back.
    case 27:
    case 28: CanvasPset(canvas); break;
    case 29: CanvasSetHandle(canvas); break;
    case 30: CanvasDraw(canvas); break;
    case 31:
      // The command has no value, but one byte follows it in the code. It is read and dropped, as
      // otherwise the next read would start one byte too early.
      rt.code.U8();
      p.Repaint();
      break;
    case 32: CanvasSetCopyMode(canvas); break;
    case 33: CanvasCopyRect(canvas); break;
    case 34: {
      int32_t a = ArgRounded();
      // The operand is already consumed at this point; a number outside alNone to alClient leaves
      // the alignment alone.
      if (a >= alNone && a <= alClient) p.SetAlign(static_cast<TAlign>(a));
      break;
    }
    case 35: p.SetHeight(ArgRounded()); break;  // windowless: the client area is the whole control
    case 36: p.SetWidth(ArgRounded()); break;
    case 37: CanvasStretchDraw(canvas); break;
    case 38: CanvasTextRect(canvas); break;
    // The box's size at the moment of the call is handed over, so a later resize has no effect on
    // what was drawn.
    case 41: CanvasRotate(canvas, p.Width(), p.Height()); break;
    default: break;
  }
}

// Property reads push their value directly, while the canvas reads hand the evaluator to a helper
// that does the pushing.
void PaintBoxReadSelector(const SelectorCall& c, Eval& e) {
  TPaintBoxs& p = PaintBoxAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(p.Left()); break;
    case 1: e.PushNum(p.Height()); break;
    case 2: e.PushNum(p.Top()); break;
    case 3: e.PushNum(p.Width()); break;
    case 14: e.PushNum(p.Enabled() ? 1 : 0); break;
    case 15: e.PushNum(p.Visible() ? 1 : 0); break;
    case 16: e.PushNum(p.Color()); break;
    case 17: e.PushStr(p.Hint); break;
    case 18: e.PushNum(p.ShowHint ? 1 : 0); break;
    case 19: e.PushNum(p.Cursor); break;
    case 28: CanvasReadPixel(p.Canvas(), e); break;
    case 29: CanvasReadHandle(p.Canvas(), e); break;
    case 34: e.PushNum(p.Align()); break;
    // The client rectangle starts at 0, 0, so its Bottom is the client height and its Right, in
    // selector 36, the client width.
    case 35: e.PushNum(p.ClientRect().Bottom); break;
    case 36: e.PushNum(p.ClientRect().Right); break;
    // Measured with the canvas font, which selector 4 keeps equal to the control's font when it is
    // written.
    case 39: CanvasReadTextHeight(p.Canvas(), e); break;
    case 40: CanvasReadTextWidth(p.Canvas(), e); break;
    default: break;
  }
}

}  // namespace tailrun
