// The picture-transfer registers as toolkit objects, the rectangle records
// as toolkit rectangles, and the popup-menu operand.
#include "objects/canvas_bridge.h"

#include <string>

#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "objects/rect_records.h"
#include "runtime/errors.h"
#include "runtime/reset_registry.h"

namespace tailrun {

namespace {
// What the registers refer to before any picture was read (made at first
// use; a program can draw on them, so a new run starts with new ones).
TBitmap* gStartBitmap = nullptr;
TIcon* gStartIcon = nullptr;
TBitmap& StartBitmap() {
  if (!gStartBitmap) gStartBitmap = new TBitmap();
  return *gStartBitmap;
}
TIcon& StartIcon() {
  if (!gStartIcon) gStartIcon = new TIcon();
  return *gStartIcon;
}
bool gTransferIsGlyph = false;

void ResetPictureRegisters() {
  delete gStartBitmap;
  gStartBitmap = nullptr;
  delete gStartIcon;
  gStartIcon = nullptr;
  gTransferIsGlyph = false;
}
const StateReset kPictureRegistersReset(ResetStage::Instances, ResetPictureRegisters);
}  // namespace

TRect RectRecordRect(int32_t index) {
  const RectRecord& r = RectRecordAt(index);
  return TRect{r.left, r.top, r.right, r.bottom};
}

TBitmap& TransferBitmapObject() {
  TBitmap* b = gObjects.picture.transferBitmap;
  return b ? *b : StartBitmap();
}
bool TransferBitmapIsResizable() { return !gObjects.picture.transferBitmap || !gTransferIsGlyph; }
void SetTransferBitmap(TBitmap& bitmap, bool glyph) {
  gObjects.picture.transferBitmap = &bitmap;
  gTransferIsGlyph = glyph;
}
uint8_t PictureSourceTypeNow() { return gObjects.picture.pictureSourceType; }
int32_t PictureSourceIndexNow() { return gObjects.picture.pictureSourceIndex; }

TIcon& TransferIconObject() {
  TIcon* i = gObjects.picture.transferIcon;
  return i ? *i : StartIcon();
}
void SetTransferIcon(TIcon& icon) { gObjects.picture.transferIcon = &icon; }

void WriteIconOperand(TIcon& icon) {
  double n;
  std::string path;
  if (ExpressionEvaluator(n, path) == 1) {
    if (!icon.LoadFromFile(path)) RaiseInOut(2, "Cannot open file \"" + path + "\"");
  } else {
    icon.Assign(TransferIconObject());
  }
}

double ReadIconToTransfer(TIcon& icon) {
  SetTransferIcon(icon);
  return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(icon.Handle())));
}

TPopupMenu* ReadPopupMenuOperand() {
  ObjectRef r = ReadObjectOperand();
  return dynamic_cast<TPopupMenu*>(&ObjectLookup(r.type, r.index));
}

}  // namespace tailrun
