/*
 * Carries glyphs between buttons and the picture registers. Reading a glyph operand copies a
 * picture into the button's bitmap, while TransferGlyph copies nothing and points the registers at
 * the button's own bitmap. A glyph read and then written therefore passes through the shared
 * register state.
 */
#include "objects/control_operands.h"

#include "exec/resources.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/form_family.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "runtime/state.h"
#include "toolkit/forms.h"

namespace tailrun {

void ReadGlyphOperand(TBitmap& glyph) {
  double n;
  std::string path;
  if (ExpressionEvaluator(n, path) == 1) {
    if (!glyph.LoadFromFile(path)) RaiseInOut(2, "Cannot open file \"" + path + "\"");
    return;
  }
  // The registers are consulted only after the expression has run, since evaluating it may change
  // them. A registered picture that is not a bitmap fails the cast and falls back to the transfer
  // bitmap.
  TBitmap* source = nullptr;
  const uint8_t type = PictureSourceTypeNow();
  if (type == kObjBitmap || type == kObjImage)
    source = dynamic_cast<TBitmap*>(RegisteredPicture(type, PictureSourceIndexNow()));
  if (!source) source = &TransferBitmapObject();
  // After TransferGlyph the register can refer to this very glyph, which then needs no copy.
  if (source != &glyph) glyph.Assign(*source);
}

void ReadGlyphResource(TBitmap& glyph) {
  uint8_t number = rt.code.U8();
  std::vector<uint8_t> bytes = CopyResourceAt(ResourcePosition(number));
  if (!glyph.LoadFromMemory(bytes)) RaiseInOut(2, "Cannot load bitmap resource " + std::to_string(number));
}

// The index is stored in 16 bits, so 70000 would become 4464. Passing true keeps CanvasRotate from
// resizing the glyph.
void TransferGlyph(TBitmap& glyph, uint8_t type, int32_t index) {
  gObjects.picture.pictureSourceType = type;
  gObjects.picture.pictureSourceIndex = static_cast<int16_t>(index);
  SetTransferBitmap(glyph, true);
}

// Keeps the low 32 bits as an unsigned value, so the result is never negative.
double HandleNumber(const void* handle) {
  return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
}

}  // namespace tailrun
