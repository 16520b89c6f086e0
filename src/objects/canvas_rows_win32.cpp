// The canvas rows: each names one canvas operation on the canvas of the
// object the row names.
#include "objects/canvas_rows.h"

#include "objects/canvas_ops.h"
#include "runtime/errors.h"

namespace tailrun {

// Casts across from the object to its CanvasOwner base, so a class takes part in these rows just
// by deriving from CanvasOwner as well. The cast is on a pointer, so a class without that base
// gives null and is reported before any operand is read.
TCanvas& CanvasOfCall(const SelectorCall& c) {
  auto* owner = dynamic_cast<CanvasOwner*>(&ObjectAt(c.type, c.index));
  if (!owner) RaiseDamaged(ObjectTypeName(c.type) + " has no canvas");
  return owner->RowCanvas();
}

// The canvas is resolved first, then the operation reads its operands from the code stream. A
// handler here must read nothing itself, or the operation would start at the wrong position.
void CnvWriteTextOut(const SelectorCall& c) { CanvasTextOut(CanvasOfCall(c)); }
void CnvWriteTextRect(const SelectorCall& c) { CanvasTextRect(CanvasOfCall(c)); }
void CnvWriteLine(const SelectorCall& c) { CanvasLine(CanvasOfCall(c)); }
void CnvWriteFloodFill(const SelectorCall& c) { CanvasFloodFill(CanvasOfCall(c)); }
void CnvWriteCircle(const SelectorCall& c) { CanvasCircle(CanvasOfCall(c)); }
void CnvWriteFrameRect(const SelectorCall& c) { CanvasFrameRect(CanvasOfCall(c)); }
void CnvWriteFillRect(const SelectorCall& c) { CanvasFillRect(CanvasOfCall(c)); }
void CnvWritePset(const SelectorCall& c) { CanvasPset(CanvasOfCall(c)); }  // also the write of Pixel
void CnvWriteDraw(const SelectorCall& c) { CanvasDraw(CanvasOfCall(c)); }
void CnvWriteStretchDraw(const SelectorCall& c) { CanvasStretchDraw(CanvasOfCall(c)); }
// The row's object is the destination. The source object is named in the operands and found
// through RegisterCanvasSource, so deriving from CanvasOwner alone does not make an object a
// source.
void CnvWriteCopyRect(const SelectorCall& c) { CanvasCopyRect(CanvasOfCall(c)); }
void CnvWriteCopyMode(const SelectorCall& c) { CanvasSetCopyMode(CanvasOfCall(c)); }
void CnvWriteHandle(const SelectorCall& c) { CanvasSetHandle(CanvasOfCall(c)); }
// The font is copied into the canvas; an operand that yields no font leaves the current one.
void CnvWriteFont(const SelectorCall& c) { CanvasSetFont(CanvasOfCall(c)); }

// The readers push exactly one value on e; coordinates or text they need come from the code
// stream, after the canvas is resolved.
void CnvReadPixel(const SelectorCall& c, Eval& e) { CanvasReadPixel(CanvasOfCall(c), e); }
void CnvReadCopyMode(const SelectorCall& c, Eval& e) { CanvasReadCopyMode(CanvasOfCall(c), e); }
void CnvReadTextHeight(const SelectorCall& c, Eval& e) { CanvasReadTextHeight(CanvasOfCall(c), e); }
void CnvReadTextWidth(const SelectorCall& c, Eval& e) { CanvasReadTextWidth(CanvasOfCall(c), e); }
void CnvReadHandle(const SelectorCall& c, Eval& e) { CanvasReadHandle(CanvasOfCall(c), e); }

}  // namespace tailrun
