// The drawing operations every object with a canvas offers. The writer of a
// family resolves its object and canvas and calls the operation, which reads
// its own operands from the code stream; the read side pushes one value.
#pragma once
#include <cstdint>

#include "toolkit/graphics.h"

namespace tailrun {

class Eval;

// Write side, in the operand order of each operation.
void CanvasTextOut(TCanvas& c);
void CanvasTextRect(TCanvas& c);
void CanvasLine(TCanvas& c);
void CanvasFloodFill(TCanvas& c);
void CanvasCircle(TCanvas& c);
void CanvasFrameRect(TCanvas& c);
void CanvasFillRect(TCanvas& c);
void CanvasPset(TCanvas& c);  // also the write of Pixel
void CanvasDraw(TCanvas& c);
void CanvasStretchDraw(TCanvas& c);
void CanvasCopyRect(TCanvas& c);
void CanvasSetCopyMode(TCanvas& c);
void CanvasSetHandle(TCanvas& c);
void CanvasSetFont(TCanvas& c);
// Rotates the canvas of an object of the given size about a centre, through
// the transfer bitmap (which is sized to the object first unless it is a
// glyph that must keep its size).
void CanvasRotate(TCanvas& c, int width, int height);

// Read side.
void CanvasReadPixel(TCanvas& c, Eval& e);
void CanvasReadCopyMode(TCanvas& c, Eval& e);
void CanvasReadTextHeight(TCanvas& c, Eval& e);
void CanvasReadTextWidth(TCanvas& c, Eval& e);
void CanvasReadHandle(TCanvas& c, Eval& e);

// The canvas of an object that can be the source of CopyRect (bitmaps,
// images, paint boxes register theirs); null for other objects.
using CanvasOfObject = TCanvas* (*)(int32_t index);
void RegisterCanvasSource(uint8_t type, CanvasOfObject canvas);

// The picture of an object that Draw and StretchDraw take when the picture
// registers name it (bitmaps and images register theirs).
using PictureOfObject = TGraphic* (*)(int32_t index);
void RegisterPictureSource(uint8_t type, PictureOfObject picture);
// The picture an object of that type registered (null when none did).
TGraphic* RegisteredPicture(uint8_t type, int32_t index);
// The picture the registers name now (after a picture expression was read):
// the registered source's, else the transfer bitmap.
TGraphic* ChosenPictureGraphic();

}  // namespace tailrun
