// Paint boxes (type 50): toolkit paint boxes with their event slots. The
// mouse-move event is connected at creation; the others when their handler
// is written.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_ops.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/paint_boxes.h"

namespace tailrun {

namespace {

class TPaintBoxs : public ControlWrapper<TPaintBox> {};

TPaintBoxs& PaintBoxAt(int32_t index) { return InstanceAt<TPaintBoxs>(kObjPaintBox, index); }
TCanvas& CanvasOf(const SelectorCall& c) { return PaintBoxAt(c.index).Canvas(); }

std::unique_ptr<ObjectInstance> CreatePaintBox(int32_t index) {
  auto p = std::make_unique<TPaintBoxs>();
  p->OnMouseMove = DispatchMouseMove;
  p->Canvas().Brush.Style = bsClear;
  p->Tag = index;
  RegisterCanvasSource(kObjPaintBox, [](int32_t i) -> TCanvas* { return &PaintBoxAt(i).Canvas(); });
  return p;
}

TFont* FontOfPaintBox(int32_t index) { return &PaintBoxAt(index).Font; }

}  // namespace

// Without extern this const object would be local to the file and could not be linked to from
// elsewhere.
extern const ObjectFamilyHooks kPaintBoxHooks{.create = CreatePaintBox, .fontOf = FontOfPaintBox};

// The canvas operations draw on the parent's window inside the control;
// Pset is also the write of Pixel.
void PaintBoxWriteTextOut(const SelectorCall& c) { CanvasTextOut(CanvasOf(c)); }
void PaintBoxWriteLine(const SelectorCall& c) { CanvasLine(CanvasOf(c)); }
void PaintBoxWriteFloodFill(const SelectorCall& c) { CanvasFloodFill(CanvasOf(c)); }
void PaintBoxWriteCircle(const SelectorCall& c) { CanvasCircle(CanvasOf(c)); }
void PaintBoxWriteFrameRect(const SelectorCall& c) { CanvasFrameRect(CanvasOf(c)); }
void PaintBoxWriteFillRect(const SelectorCall& c) { CanvasFillRect(CanvasOf(c)); }
void PaintBoxWritePset(const SelectorCall& c) { CanvasPset(CanvasOf(c)); }
void PaintBoxWriteCanvasHandle(const SelectorCall& c) { CanvasSetHandle(CanvasOf(c)); }
void PaintBoxWriteDraw(const SelectorCall& c) { CanvasDraw(CanvasOf(c)); }
void PaintBoxWriteCopyMode(const SelectorCall& c) { CanvasSetCopyMode(CanvasOf(c)); }
void PaintBoxWriteCopyRect(const SelectorCall& c) { CanvasCopyRect(CanvasOf(c)); }
void PaintBoxWriteStretchDraw(const SelectorCall& c) { CanvasStretchDraw(CanvasOf(c)); }
void PaintBoxWriteTextRect(const SelectorCall& c) { CanvasTextRect(CanvasOf(c)); }
void PaintBoxWriteRotate(const SelectorCall& c) {
  TPaintBoxs& p = PaintBoxAt(c.index);
  CanvasRotate(p.Canvas(), p.Width(), p.Height());
}

void PaintBoxReadPixel(const SelectorCall& c, Eval& e) { CanvasReadPixel(CanvasOf(c), e); }
void PaintBoxReadCanvasHandle(const SelectorCall& c, Eval& e) { CanvasReadHandle(CanvasOf(c), e); }
void PaintBoxReadTextHeight(const SelectorCall& c, Eval& e) { CanvasReadTextHeight(CanvasOf(c), e); }
void PaintBoxReadTextWidth(const SelectorCall& c, Eval& e) { CanvasReadTextWidth(CanvasOf(c), e); }

}  // namespace tailrun
