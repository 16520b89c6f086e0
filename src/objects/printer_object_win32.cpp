// The printer (type 73): the toolkit's printer and its canvas, never
// declared; the object index is ignored. The drawing selectors are the
// canvas operations every object with a canvas shares.
#include <string>
#include <vector>

#include "expr/evaluator.h"
#include "objects/canvas_ops.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "runtime/state.h"
#include "toolkit/printers.h"

namespace tailrun {

namespace {

TFont* FontOfPrinter(int32_t) { return &Printer().Canvas().Font; }

// Evaluates an expression only to move past it in the code; number and text are both dropped.
void DiscardExpression() {
  double n;
  std::string s;
  EvalValue(n, s);
}

// The result refers into the list, so it must be used while that list is alive and unchanged. The
// callers push it within the same statement.
const std::string& ListEntry(const std::vector<std::string>& list, int32_t index) {
  // The sign is tested before the cast to size_t. A list of 3 entries accepts 0 to 2.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) RaiseListIndex(index);
  return list[static_cast<size_t>(index)];
}

}  // namespace

// Only the font hook is set; the remaining hooks keep their defaults, as no printer object is ever
// created.
extern const ObjectFamilyHooks kPrinterHooks{.fontOf = FontOfPrinter};

// Works in two stages: settings and job commands return from the first switch, and only the
// remaining selectors fetch the canvas and go on to the drawing operations.
void PrinterWrite(const SelectorCall& c) {
  TPrinter& p = Printer();
  switch (c.selector) {
    case 4: p.SetCopies(ArgRounded()); return;
    case 6: p.SetOrientation(ArgRounded()); return;
    case 10: p.SetPrinterIndex(ArgRounded()); return;
    case 11: p.Title = ArgText(); return;
    // The lists of printers and fonts cannot be changed. Both expressions are still evaluated,
    // because the code after them could not be read otherwise.
    case 13: case 14: DiscardExpression(); DiscardExpression(); return;
    case 15: SkipSeparator(); p.Abort(); return;
    // Starts the print job; NewPage and EndDoc belong between this and the job's end.
    case 16: SkipSeparator(); p.BeginDoc(); return;
    case 17: SkipSeparator(); p.EndDoc(); return;
    case 18: SkipSeparator(); p.NewPage(); return;
    default: break;
  }
  TCanvas& canvas = p.Canvas();
  switch (c.selector) {
    case 21: CanvasSetFont(canvas); break;
    case 22: CanvasTextOut(canvas); break;
    case 23: CanvasLine(canvas); break;
    case 24: CanvasFloodFill(canvas); break;
    case 25: CanvasCircle(canvas); break;
    case 26: CanvasFrameRect(canvas); break;
    case 27: CanvasFillRect(canvas); break;
    // Either number sets a pixel, but only 29 has a read.
    case 28: case 29: CanvasPset(canvas); break;
    case 30: CanvasDraw(canvas); break;
    case 31: CanvasSetCopyMode(canvas); break;
    case 32: CanvasCopyRect(canvas); break;
    case 33: CanvasStretchDraw(canvas); break;
    case 34: CanvasTextRect(canvas); break;
    default: break;
  }
}

void PrinterRead(const SelectorCall& c, Eval& e) {
  TPrinter& p = Printer();
  switch (c.selector) {
    case 0: e.PushNum(p.Aborted() ? 1 : 0); break;
    case 1: e.PushNum(p.CanCopies() ? 1 : 0); break;
    case 2: e.PushNum(p.CanOrientation() ? 1 : 0); break;
    case 3: e.PushNum(p.CanCollate() ? 1 : 0); break;
    case 4: e.PushNum(p.Copies()); break;
    // Going through uint32_t keeps the number positive: a handle with all 32 bits set gives
    // 4294967295, not -1.
    case 5: e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p.Handle())))); break;
    case 6: e.PushNum(p.Orientation()); break;
    case 7: e.PushNum(p.PageHeight()); break;
    case 8: e.PushNum(p.PageNumber()); break;
    case 9: e.PushNum(p.PageWidth()); break;
    case 10: e.PushNum(p.PrinterIndex()); break;
    case 11: e.PushStr(p.Title); break;
    case 12: e.PushNum(p.Printing() ? 1 : 0); break;
    case 13: {
      int32_t index = ArgRounded();
      // An index outside the list stops the program in ListEntry.
      e.PushStr(ListEntry(p.Printers(), index));
      break;
    }
    case 14: {
      int32_t index = ArgRounded();
      e.PushStr(ListEntry(p.Fonts(), index));
      break;
    }
    // The number of fonts, and below it of printers: valid indexes for selectors 14 and 13 run
    // from 0 to one less.
    case 19: e.PushNum(static_cast<double>(p.Fonts().size())); break;
    case 20: e.PushNum(static_cast<double>(p.Printers().size())); break;
    case 29: CanvasReadPixel(p.Canvas(), e); break;
    case 31: CanvasReadCopyMode(p.Canvas(), e); break;
    case 35: CanvasReadTextHeight(p.Canvas(), e); break;
    case 36: CanvasReadTextWidth(p.Canvas(), e); break;
    default: break;
  }
}

}  // namespace tailrun
