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

void PrinterWriteCopies(const SelectorCall&) { Printer().SetCopies(ArgRounded()); }
// 0 portrait, 1 landscape; another value leaves the orientation.
void PrinterWriteOrientation(const SelectorCall&) {
  const int32_t v = ArgRounded();
  if (v == 0 || v == 1) Printer().SetOrientation(v);
}
void PrinterWritePrinterIndex(const SelectorCall&) { Printer().SetPrinterIndex(ArgRounded()); }
void PrinterWriteTitle(const SelectorCall&) { Printer().Title = ArgText(); }

// The read-only lists: two expressions, discarded.
void PrinterWriteDiscard(const SelectorCall&) {
  DiscardExpression();
  DiscardExpression();
}

void PrinterWriteAbort(const SelectorCall&) {
  SkipSeparator();
  Printer().Abort();
}
void PrinterWriteBeginDoc(const SelectorCall&) {
  SkipSeparator();
  Printer().BeginDoc();
}
void PrinterWriteEndDoc(const SelectorCall&) {
  SkipSeparator();
  Printer().EndDoc();
}
void PrinterWriteNewPage(const SelectorCall&) {
  SkipSeparator();
  Printer().NewPage();
}

void PrinterWriteCanvasFont(const SelectorCall&) { CanvasSetFont(Printer().Canvas()); }
void PrinterWriteTextOut(const SelectorCall&) { CanvasTextOut(Printer().Canvas()); }
void PrinterWriteLine(const SelectorCall&) { CanvasLine(Printer().Canvas()); }
void PrinterWriteFloodFill(const SelectorCall&) { CanvasFloodFill(Printer().Canvas()); }
void PrinterWriteCircle(const SelectorCall&) { CanvasCircle(Printer().Canvas()); }
void PrinterWriteFrameRect(const SelectorCall&) { CanvasFrameRect(Printer().Canvas()); }
void PrinterWriteFillRect(const SelectorCall&) { CanvasFillRect(Printer().Canvas()); }
void PrinterWritePset(const SelectorCall&) { CanvasPset(Printer().Canvas()); }  // Pset and the write of Pixel
void PrinterWriteDraw(const SelectorCall&) { CanvasDraw(Printer().Canvas()); }
void PrinterWriteCopyMode(const SelectorCall&) { CanvasSetCopyMode(Printer().Canvas()); }
void PrinterWriteCopyRect(const SelectorCall&) { CanvasCopyRect(Printer().Canvas()); }
void PrinterWriteStretchDraw(const SelectorCall&) { CanvasStretchDraw(Printer().Canvas()); }
void PrinterWriteTextRect(const SelectorCall&) { CanvasTextRect(Printer().Canvas()); }

void PrinterReadAborted(const SelectorCall&, Eval& e) { e.PushNum(Printer().Aborted() ? 1 : 0); }
void PrinterReadCanCopies(const SelectorCall&, Eval& e) { e.PushNum(Printer().CanCopies() ? 1 : 0); }
void PrinterReadCanOrientation(const SelectorCall&, Eval& e) { e.PushNum(Printer().CanOrientation() ? 1 : 0); }
void PrinterReadCanCollate(const SelectorCall&, Eval& e) { e.PushNum(Printer().CanCollate() ? 1 : 0); }
void PrinterReadCopies(const SelectorCall&, Eval& e) { e.PushNum(Printer().Copies()); }
void PrinterReadHandle(const SelectorCall&, Eval& e) {
  e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Printer().Handle()))));
}
void PrinterReadOrientation(const SelectorCall&, Eval& e) { e.PushNum(Printer().Orientation()); }
void PrinterReadPageHeight(const SelectorCall&, Eval& e) { e.PushNum(Printer().PageHeight()); }
void PrinterReadPageNumber(const SelectorCall&, Eval& e) { e.PushNum(Printer().PageNumber()); }
void PrinterReadPageWidth(const SelectorCall&, Eval& e) { e.PushNum(Printer().PageWidth()); }
void PrinterReadPrinterIndex(const SelectorCall&, Eval& e) { e.PushNum(Printer().PrinterIndex()); }
void PrinterReadTitle(const SelectorCall&, Eval& e) { e.PushStr(Printer().Title); }
void PrinterReadPrinting(const SelectorCall&, Eval& e) { e.PushNum(Printer().Printing() ? 1 : 0); }
void PrinterReadPrinters(const SelectorCall&, Eval& e) { e.PushStr(ListEntry(Printer().Printers(), ArgRounded())); }
void PrinterReadFonts(const SelectorCall&, Eval& e) { e.PushStr(ListEntry(Printer().Fonts(), ArgRounded())); }
void PrinterReadFontCount(const SelectorCall&, Eval& e) { e.PushNum(static_cast<double>(Printer().Fonts().size())); }
void PrinterReadPrinterCount(const SelectorCall&, Eval& e) {
  e.PushNum(static_cast<double>(Printer().Printers().size()));
}
void PrinterReadPixel(const SelectorCall&, Eval& e) { CanvasReadPixel(Printer().Canvas(), e); }
void PrinterReadCopyMode(const SelectorCall&, Eval& e) { CanvasReadCopyMode(Printer().Canvas(), e); }
void PrinterReadTextHeight(const SelectorCall&, Eval& e) { CanvasReadTextHeight(Printer().Canvas(), e); }
void PrinterReadTextWidth(const SelectorCall&, Eval& e) { CanvasReadTextWidth(Printer().Canvas(), e); }

}  // namespace tailrun
