// Operands of the control families: the container a Parent operand names,
// and the glyph a picture operand gives a button.
#pragma once
#include <cstdint>

#include "toolkit/controls.h"
#include "toolkit/graphics.h"

namespace tailrun {

// Reads an object operand naming a container (a form or a windowed
// control); null for an object that cannot hold controls.
TWinControl* ReadContainerOperand();

// The glyph write of the buttons: one expression; a string loads that
// bitmap file (an unreadable file is an I/O error), a number takes the
// picture the registers name: the bitmap object (66), the image's picture
// bitmap (43), otherwise the transfer bitmap.
void ReadGlyphOperand(TBitmap& glyph);
// The glyph from embedded resource number (one byte).
void ReadGlyphResource(TBitmap& glyph);
// The glyph read: PictureSourceType := type, the transfer bitmap := glyph.
void TransferGlyph(TBitmap& glyph, uint8_t type, int32_t index);

}  // namespace tailrun
