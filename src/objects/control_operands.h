// Operands of the control families: the glyph a picture operand gives a
// button, and the window handle as a number. (The container a Parent
// operand names is read in one place: objects/control_parent.h.)
#pragma once
#include <cstdint>

#include "objects/form_family.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "toolkit/controls.h"
#include "toolkit/forms.h"
#include "toolkit/graphics.h"

namespace tailrun {

// The glyph write of the buttons: one expression; a string loads that
// bitmap file (an unreadable file is an I/O error), a number takes the
// picture the registers name: the bitmap object (66), the image's picture
// bitmap (43), otherwise the transfer bitmap.
void ReadGlyphOperand(TBitmap& glyph);
// The glyph from embedded resource number (one byte).
void ReadGlyphResource(TBitmap& glyph);
// The glyph read: PictureSourceType := type, the transfer bitmap := glyph.
void TransferGlyph(TBitmap& glyph, uint8_t type, int32_t index);

// The window handle of a control as the reader returns it (0 without one).
double HandleNumber(const void* handle);

}  // namespace tailrun
