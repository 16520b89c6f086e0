// What the canvas operations and the picture selectors of the window
// families take from the object model: the rectangle records, the
// picture-transfer registers and object operands of window types.
#pragma once
#include <cstdint>

#include "toolkit/controls.h"
#include "toolkit/graphics.h"

namespace tailrun {

// The rectangle record with that index as a toolkit rectangle; an index
// outside the table stops the program.
TRect RectRecordRect(int32_t index);

// The bitmap the transfer register refers to (a fresh empty one at start),
// and whether Rotate may size it (not while it stands for a glyph).
TBitmap& TransferBitmapObject();
bool TransferBitmapIsResizable();
// Points the register at a bitmap; glyph owners say so.
void SetTransferBitmap(TBitmap& bitmap, bool glyph);
uint8_t PictureSourceTypeNow();
int32_t PictureSourceIndexNow();
// The icon the transfer register refers to, and a read that points the
// register at an object's own icon.
TIcon& TransferIconObject();
void SetTransferIcon(TIcon& icon);
// An icon-valued write: a string loads the icon from that file, a number
// copies the transfer icon. An icon-valued read: the register refers to
// the icon, and the read gives its handle.
void WriteIconOperand(TIcon& icon);
double ReadIconToTransfer(TIcon& icon);

// Reads an object operand that names a popup menu (null for another type).
TPopupMenu* ReadPopupMenuOperand();

}  // namespace tailrun
