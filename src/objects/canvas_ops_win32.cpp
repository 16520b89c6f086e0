#include <algorithm>
#include <cmath>
#include <numbers>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/font_family.h"
#include "objects/canvas_ops.h"
#include "objects/object_model.h"
#include "runtime/fuzzing.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {


namespace {

// With 256 entries, every value of a type byte is a valid index. A null entry means that no family
// has registered for the type.
CanvasOfObject gCanvasSources[256] = {};
PictureOfObject gPictureSources[256] = {};

int32_t Number() { return ArgRounded(); }
void Separator() { SkipSeparator(); }

// A rectangle operand: a reference argument naming a rectangle record (its
// type byte is not looked at; kind 12 takes the index from a parameter).
TRect RectOperand() { return RectRecordRect(ReadReferenceArgument(false).index); }

// Lets the corners come in any order: (10, 20) and (4, 5) give left 4, top 5, right 10, bottom 20.
TRect Normalised(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Text colour and background of the text operations: a background of 0 or
// more is painted with a solid brush, a negative one leaves the background.
void TextColours(TCanvas& c, TColor text, TColor back) {
  c.Font.SetColor(text);
  if (back >= 0) {
    c.Brush.Style = bsSolid;
    c.Brush.Color = back;
  } else {
    c.Brush.Style = bsClear;
  }
}

}  // namespace

void RegisterCanvasSource(uint8_t type, CanvasOfObject canvas) { gCanvasSources[type] = canvas; }
void RegisterPictureSource(uint8_t type, PictureOfObject picture) { gPictureSources[type] = picture; }
TGraphic* RegisteredPicture(uint8_t type, int32_t index) {
  PictureOfObject source = gPictureSources[type];
  return source ? source(index) : nullptr;
}
// A type that registered a picture source names that object's picture.
TGraphic* ChosenPictureGraphic() {
  const uint8_t type = PictureSourceTypeNow();
  if (gPictureSources[type]) return RegisteredPicture(type, PictureSourceIndexNow());
  return &TransferBitmapObject();
}

void CanvasTextOut(TCanvas& c) {
  // Variables in one declaration are initialised from left to right, so x is read before y. Calls
  // placed directly in an argument list would have no such fixed order.
  int32_t x = Number(), y = Number();
  std::string text = EvalText();
  TColor colour = Number(), back = Number();
  TextColours(c, colour, back);
  c.TextOut(x, y, text);
}

void CanvasTextRect(TCanvas& c) {
  TRect r = RectOperand();
  Separator();
  int32_t x = Number();
  Separator();
  int32_t y = Number();
  Separator();
  std::string text = EvalText();
  Separator();
  TColor colour = Number();
  Separator();
  TColor back = Number();
  // Both closing separators have to be consumed, or execution would resume too early in the code.
  Separator();
  Separator();
  TextColours(c, colour, back);
  c.TextRect(r, x, y, text);
}

void CanvasLine(TCanvas& c) {
  int32_t x1 = Number(), y1 = Number(), x2 = Number(), y2 = Number();
  TColor colour = Number();
  c.Pen.Color = colour;
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
  // LineTo stops short of its end point: from (0, 0) to (5, 0) it covers x 0 to 4, and this adds
  // 5. A line of zero length still gives one dot.
  c.SetPixel(x2, y2, colour);  // the end point is drawn too
}

void CanvasFloodFill(TCanvas& c) {
  int32_t x = Number(), y = Number();
  TColor fill = Number(), border = Number();
  // The fill borrows the brush, so its former colour is put back for later operations.
  TColor kept = c.Brush.Color;
  c.Brush.Color = fill;
  c.FloodFill(x, y, border, fsBorder);
  c.Brush.Color = kept;
}

void CanvasCircle(TCanvas& c) {
  int32_t x1 = Number(), y1 = Number(), x2 = Number(), y2 = Number();
  TColor pen = Number(), fill = Number();
  c.Pen.Color = pen;
  c.Brush.Color = fill;
  if (fill == -1) c.Brush.Style = bsClear;
#ifdef TAILRUN_FUZZING
  // Wine draws an ellipse in time that grows with its size (24 ms for a
  // million pixels across, 6 s for 2^28): the fuzzing build draws none
  // wider or taller than 2^20.
  constexpr int64_t kFuzzExtent = int64_t(1) << 20;
  if (std::abs(int64_t{x2} - x1) > kFuzzExtent || std::abs(int64_t{y2} - y1) > kFuzzExtent) {
    c.Brush.Style = bsSolid;
    return;
  }
#endif
  c.Ellipse(x1, y1, x2, y2);
  c.Brush.Style = bsSolid;
}

void CanvasFrameRect(TCanvas& c) {
  int32_t x1 = Number(), y1 = Number(), x2 = Number(), y2 = Number();
  c.Brush.Color = Number();
  c.FrameRect(Normalised(x1, y1, x2, y2));
}

void CanvasFillRect(TCanvas& c) {
  int32_t x1 = Number(), y1 = Number(), x2 = Number(), y2 = Number();
  c.Brush.Color = Number();
  c.FillRect(Normalised(x1, y1, x2, y2));
}

void CanvasPset(TCanvas& c) {
  int32_t x = Number(), y = Number();
  c.SetPixel(x, y, Number());
}

void CanvasDraw(TCanvas& c) {
  int32_t x = Trunc32(EvalNumber()), y = Trunc32(EvalNumber());
  double ignored;
  std::string text;
  ExpressionEvaluator(ignored, text);  // read for its effect on the picture registers
  if (TGraphic* g = ChosenPictureGraphic()) c.Draw(x, y, *g);
}

void CanvasStretchDraw(TCanvas& c) {
  TRect r = RectOperand();
  Separator();
  double ignored;
  std::string text;
  ExpressionEvaluator(ignored, text);
  Separator();
  if (TGraphic* g = ChosenPictureGraphic()) c.StretchDraw(r, *g);
}

// The system's drawing coordinates run from -2^27 to 2^27 - 1; a copy
// from or to a rectangle beyond them has nothing to draw (and Wine's
// stretching would spend minutes on one).
bool InDrawingRange(const TRect& r) {
  constexpr int32_t kLimit = int32_t(1) << 27;
  for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom})
    if (v < -kLimit || v >= kLimit) return false;
  return true;
}

void CanvasCopyRect(TCanvas& c) {
  TRect dest = RectOperand();
  uint8_t type = rt.code.U8();
  uint8_t kind = rt.code.U8();
  int32_t index = rt.code.I16();
  if (kind == 29) index = ObjectArrayIndex(type, static_cast<int16_t>(index));
  TRect source = RectOperand();
  Separator();
  CanvasOfObject of = gCanvasSources[type];
  if (!InDrawingRange(dest) || !InDrawingRange(source)) return;
  if (TCanvas* from = of ? of(index) : nullptr) c.CopyRect(dest, *from, source);
}

void CanvasSetCopyMode(TCanvas& c) { c.CopyMode = static_cast<DWORD>(Number()); }

void CanvasSetHandle(TCanvas& c) { c.SetHandle(reinterpret_cast<HDC>(static_cast<intptr_t>(Number()))); }

void CanvasSetFont(TCanvas& c) {
  if (TFont* f = ReadFontOperand()) c.Font.Assign(*f);
}

void CanvasRotate(TCanvas& c, int width, int height) {
  const double cx = EvalNumber(), cy = EvalNumber(), a = EvalNumber();
  TBitmap& work = TransferBitmapObject();
  // A glyph keeps its size, and w and h below then limit the rotation to that area of the canvas.
  if (TransferBitmapIsResizable()) work.SetSize(width, height);
  const int w = work.Width(), h = work.Height();
  if (w <= 0 || h <= 0) return;
  // The surface's pixels, read in one copy.
  TBitmap source;
  // A separate copy keeps the pixels being read apart from those being written.
  source.SetSize(w, h);
  BitBlt(source.Canvas().Handle(), 0, 0, w, h, c.Handle(), 0, 0, SRCCOPY);
  const uint32_t* from = source.Bits();
  uint32_t* to = work.Bits();
  if (!from || !to) return;
  const double t = a * std::numbers::pi * (1.0 / 180.0), co = std::cos(t), si = std::sin(t);
  // These offsets map the centre onto itself. For 90 degrees about (10, 10), A is 0 and B is 20,
  // so pixel (12, 10) moves to (10, 8): positive angles turn anticlockwise on the screen.
  const double A = cx - cx * co - cy * si, B = cy + cx * si - cy * co;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t colour = from[static_cast<size_t>(y) * w + x];
      double X = std::nearbyint(x * co + y * si + A), Y = std::nearbyint(y * co - x * si + B);
      // Rows outside the bitmap are dropped before the cast to an unsigned index.
      if (Y < 0 || Y >= h) continue;
      size_t row = static_cast<size_t>(Y) * w;
      if (X >= 0 && X < w) to[row + static_cast<size_t>(X)] = colour;
      // Rounding can leave target pixels that no source pixel hits, so each colour also goes to
      // the right-hand neighbour. A pixel landing at X = -1 still fills column 0.
      if (X + 1 >= 0 && X + 1 < w) to[row + static_cast<size_t>(X + 1)] = colour;
    }
  }
  c.Draw(0, 0, work);
}

void CanvasReadPixel(TCanvas& c, Eval& e) {
  int32_t x = Number(), y = Number();
  e.PushNum(c.Pixel(x, y));
}
void CanvasReadCopyMode(TCanvas& c, Eval& e) { e.PushNum(static_cast<int32_t>(c.CopyMode)); }
void CanvasReadTextHeight(TCanvas& c, Eval& e) { e.PushNum(c.TextHeight(EvalText())); }
void CanvasReadTextWidth(TCanvas& c, Eval& e) { e.PushNum(c.TextWidth(EvalText())); }
void CanvasReadHandle(TCanvas& c, Eval& e) {
  // Going through an unsigned 32-bit value keeps the pushed number from being negative.
  e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c.Handle()))));
}

}  // namespace tailrun
