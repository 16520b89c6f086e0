// The drawing operations every object with a canvas offers. The writer of a
// family resolves its object and canvas and calls the operation, which reads
// its own operands from the code stream; the read side pushes one value.
#pragma once
#include <cstdint>

#include "toolkit/graphics.h"

namespace tailrun {

class Eval;

// Write side, in the operand order of each operation.
void CanvasTextOut(toolkit::TCanvas& c);
void CanvasTextRect(toolkit::TCanvas& c);
void CanvasLine(toolkit::TCanvas& c);
void CanvasFloodFill(toolkit::TCanvas& c);
void CanvasCircle(toolkit::TCanvas& c);
void CanvasFrameRect(toolkit::TCanvas& c);
void CanvasFillRect(toolkit::TCanvas& c);
void CanvasPset(toolkit::TCanvas& c);  // also the write of Pixel
void CanvasDraw(toolkit::TCanvas& c);
void CanvasStretchDraw(toolkit::TCanvas& c);
void CanvasCopyRect(toolkit::TCanvas& c);
void CanvasSetCopyMode(toolkit::TCanvas& c);
void CanvasSetHandle(toolkit::TCanvas& c);
void CanvasSetFont(toolkit::TCanvas& c);
// Rotates the canvas of an object of the given size about a centre, through
// the transfer bitmap (which is sized to the object first unless it is a
// glyph that must keep its size).
void CanvasRotate(toolkit::TCanvas& c, int width, int height);

// Read side.
void CanvasReadPixel(toolkit::TCanvas& c, Eval& e);
void CanvasReadCopyMode(toolkit::TCanvas& c, Eval& e);
void CanvasReadTextHeight(toolkit::TCanvas& c, Eval& e);
void CanvasReadTextWidth(toolkit::TCanvas& c, Eval& e);
void CanvasReadHandle(toolkit::TCanvas& c, Eval& e);

// The canvas of an object that can be the source of CopyRect (bitmaps,
// images, paint boxes register theirs); null for other objects.
using CanvasOfObject = toolkit::TCanvas* (*)(int32_t index);
void RegisterCanvasSource(uint8_t type, CanvasOfObject canvas);

// The picture of an object that Draw and StretchDraw take when the picture
// registers name it (bitmaps and images register theirs).
using PictureOfObject = toolkit::TGraphic* (*)(int32_t index);
void RegisterPictureSource(uint8_t type, PictureOfObject picture);

}  // namespace tailrun
