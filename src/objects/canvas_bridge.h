// What the canvas operations take from the object model: the rectangle
// records, the picture-transfer registers and the font operand.
#pragma once
#include <cstdint>

#include "toolkit/controls.h"
#include "toolkit/graphics.h"

namespace tailrun {

// The four fields (Left, Top, Right, Bottom) of a rectangle record; an
// index outside the table stops the program.
const int32_t* RectRecordFields(int32_t index);
void StoreRectRecord(int32_t index, const toolkit::TRect& r);
// The bitmap the transfer register refers to, and whether Rotate may size
// it (not when it stands for a button's glyph).
toolkit::TBitmap& TransferBitmapObject();
bool TransferBitmapIsResizable();
uint8_t PictureSourceTypeNow();
int32_t PictureSourceIndexNow();
// The icon the transfer register refers to, and a read that points the
// register at an object's own icon.
toolkit::TIcon& TransferIconObject();
void SetTransferIcon(toolkit::TIcon& icon);
// Reads an object operand that names a font object (a popup menu); null
// when it names something else.
toolkit::TFont* ReadFontOperand();
toolkit::TPopupMenu* ReadPopupMenuOperand();

}  // namespace tailrun
